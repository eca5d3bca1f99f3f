// GDI's layout of a few labels under Wine: the advances of tests/label_advances.txt, the one
// table the checker's measures (kblint's and the layout editor's) are tested against too.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace {

struct AdvanceRow {
  std::string font;
  int height = 0;
  std::string label;
  int advance = 0;
};

std::vector<AdvanceRow> readTable() {
  std::ifstream file(KEYVISTA_LABEL_ADVANCES);
  std::vector<AdvanceRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    AdvanceRow row;
    if (std::getline(fields, row.font, '\t') && fields >> row.height >> row.label >> row.advance) rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(LabelAdvances, GdiLaysOutTheTableLabelsAtTheirAdvances) {
  const std::vector<AdvanceRow> rows = readTable();
  ASSERT_GE(rows.size(), 3u) << "no table at " KEYVISTA_LABEL_ADVANCES;
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  for (const AdvanceRow& row : rows) {
    SCOPED_TRACE(row.font + " " + std::to_string(row.height) + " " + row.label);
    // Made as the program makes its label fonts.
    HFONT font = CreateFontW(row.height, 0, 0, 0, 1, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE,
                             utf8ToWide(row.font).c_str());
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    EXPECT_EQ(metrics.tmHeight, row.height);  // a positive height is the cell's
    const std::wstring label = utf8ToWide(row.label);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size));
    EXPECT_EQ(size.cx, row.advance);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}
