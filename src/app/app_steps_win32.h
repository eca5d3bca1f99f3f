// The start and the stop of each step of the start-up order, on the Windows side.
#pragma once
#include "app/app_context.h"
#include "app/startup_sequence.h"

// The steps carried out on `context`, which must outlive every step started with them.
// Before the first start: instance, showCommand, exeDirectory, store, layout,
// startupSettings and elevated are set.
StepActions startupActions(AppContext& context);
