// Resource and control numbers shared by the resource script and the code.
#pragma once

#define IDI_KEYVISTA 103
#define IDD_SETTINGS 9

#define IDM_SETTINGS 5000
#define IDM_EXIT 5001
#define IDM_RESET_SIZE 5002
#define IDM_RESTART 5003
#define IDM_RESTART_ADMIN 5004
#define IDM_ALWAYS_ON_TOP 5005
#define IDM_HIDE_FRAME 5006
#define IDM_CLICK_THROUGH 5007
// 5010 to 5013: the opacity submenu, in the order of opacityChoices.
#define IDM_OPACITY_FIRST 5010
#define IDM_PAUSE 5020
#define IDM_RESET_COUNTERS 5021
