// The layout checker behind kblint: the parser's verdict on a file, told with the place
// and the reason, and warnings about what parses but will not look or work as meant.
#include "layout/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "codes/code_kinds.h"
#include "codes/code_names.h"
#include "codes/counter_label.h"
#include "codes/gamepad_virtual_keys.h"
#include "config/text_ops.h"
#include "layout/key_cover.h"
#include "layout/keyboard_layout.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

namespace {

// By KeyRecordField.
const char* const fieldNames[keyRecordFieldCount + 1] = {"",
                                    "the tag \"key\"",
                                    "the key code",
                                    "the left edge of the key",
                                    "the top edge of the key",
                                    "the width of the key",
                                    "the height of the key",
                                    "the label",
                                    "the shifted label",
                                    "the Caps Lock flag",
                                    "the small-font flag"};

// A number as "%.0f" (below 1e9) or "%g" writes it: at most about 15 characters.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string number(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e9) return format("%.0f", value);
  return format("%g", value);
}

std::string ordinal(int n) {
  static const char* const words[] = {"", "first", "second", "third", "fourth", "fifth",
                                      "sixth", "seventh", "eighth", "ninth", "tenth"};
  return n >= 1 && n < static_cast<int>(std::size(words)) ? words[n] : std::to_string(n) + "th";
}

// A token of the file, quoted and shortened for a message.
std::string quoted(std::string_view raw) {
  if (raw.size() > 40) return "\"" + latin1ToUtf8(raw.substr(0, 37)) + "...\"";
  return "\"" + latin1ToUtf8(raw) + "\"";
}

// "⇑ (U+21D1), U+0081": each character once, in UTF-8 (but a control character) and by its number.
std::string charactersNamed(const std::u32string& characters) {
  std::string named;
  std::u32string seen;
  for (char32_t c : characters) {
    if (seen.find(c) != std::u32string::npos) continue;
    seen.push_back(c);
    std::string utf8;
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | c >> 6), utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | c >> 12), utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | c >> 18), utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F)), utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    named += (named.empty() ? "" : ", ") + (control ? std::string(number) : utf8 + " (" + number + ")");
  }
  return named;
}

bool isError(FindingKind kind) { return kind < FindingKind::FileName; }

LayoutFinding findingAt(std::string_view bytes, size_t offset, FindingKind kind, std::string message, int key = -1,
                        int otherKey = -1) {
  TextPosition at = textPositionOf(bytes, offset);
  return LayoutFinding{isError(kind), at.line, at.token, std::move(message), kind, key, otherKey};
}

// A finding about the file as a whole.
LayoutFinding fileFinding(FindingKind kind, std::string message) {
  return LayoutFinding{isError(kind), 0, 0, std::move(message), kind};
}

// Why the first record cannot be what it should: a header entry too many, read as its start.
std::string shiftedRecordHint(std::string_view bytes, const LayoutParseTrace& trace) {
  size_t pos = trace.headerEnd;
  std::string_view tag;
  if (!nextFileToken(bytes, pos, tag) || tag == "key") return "";
  size_t tagOffset = pos - tag.size();
  int line = textPositionOf(bytes, tagOffset).line;
  for (const char* name : layoutHeaderNames)
    if (tag == name)
      return "; the header already had its five entries, so the " + quoted(tag) + " entry on line " +
             std::to_string(line) + " is read as the start of the first key record, which shifts every key record by " +
             "two tokens (a layout's header holds each of width, height, nKeysDefined, KBVersion and category once)";
  return "; the first key record starts on line " + std::to_string(line) + " with " + quoted(tag) +
         " instead of \"key\": an extra header entry after the fifth recognised one is read as the start of the first " +
         "key record and shifts every record";
}

const char unreadable[] = "the file cannot be read (it is missing, a folder, or not readable)";

std::string fileTooLarge() {
  return "the file is larger than " + std::to_string(maxLayoutFileBytes / (1024 * 1024)) +
         " MiB, which Keyvista does not read";
}

LayoutFinding describeFailure(std::string_view bytes, const LayoutParseTrace& trace, const KeyboardLayout* header) {
  std::string message;
  switch (trace.fault) {
    case LayoutFault::HeaderIncomplete: {
      size_t last = lastFileTokenStart(bytes);
      std::string missing;
      for (int i = 0; i < layoutHeaderEntryCount; ++i)
        if (!(trace.headerNamesSeen & (1u << i)))
          missing += std::string(missing.empty() ? "" : ", ") + layoutHeaderNames[i];
      message = "the file ends before the header is complete: it needs the five entries width, height, "
                "nKeysDefined, KBVersion and category, each a name and a value";
      if (!missing.empty()) message += "; not found: " + missing;
      if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        message += "; the file starts with a UTF-8 byte-order mark, so its first name is not " +
                   quoted(bytes.substr(3, fileTokenAt(bytes, 0).size() - 3)) +
                   " to Keyvista: save it without a byte-order mark (as ANSI or Latin-1)";
      if (last == std::string_view::npos) return fileFinding(FindingKind::HeaderIncomplete, "the file is empty; " + message);
      return findingAt(bytes, last, FindingKind::HeaderIncomplete, "after this token: " + message);
    }
    case LayoutFault::RecordIncomplete: {
      size_t last = lastFileTokenStart(bytes);
      message = "the file ends where " + std::string(fieldNames[trace.recordField]) + " (the " +
                ordinal(trace.recordField) + " token of key record " + std::to_string(trace.recordNumber) +
                ") should be: \"nKeysDefined\" is " + std::to_string(header ? header->nKeysDefined : 0) +
                " but the file holds only " + std::to_string(trace.stored.size()) + " complete key record" +
                (trace.stored.size() == 1 ? "" : "s");
      if (!trace.skipped.empty()) message += " tagged \"key\" (records with another tag are skipped and do not count)";
      message += shiftedRecordHint(bytes, trace);
      if (last == std::string_view::npos || last < trace.headerEnd)
        last = lastFileTokenStart(bytes.substr(0, trace.headerEnd));
      return findingAt(bytes, last, FindingKind::RecordIncomplete, "after this token: " + message);
    }
    case LayoutFault::NotANumber:
    case LayoutFault::OutOfRange: {
      std::string_view rest = fileTokenAt(bytes, trace.offset);
      std::string_view whole = fileTokenAt(bytes, fileTokenStart(bytes, trace.offset));
      std::string what = quoted(rest);
      if (whole.size() != rest.size())
        what += " (the rest of " + quoted(whole) + ": a number field takes only the number at its start)";
      const int field = trace.recordField;
      const bool isCode = field == FieldCode, isFlag = field >= FieldCapsFlag;
      if (trace.fault == LayoutFault::OutOfRange || (isWholeNumber(widenLatin1(rest)) && rest[0] != '-')) {
        message = what + " is too large for " + fieldNames[field] +
                  (isCode ? ", which is a whole number from 0 to 65535" : ", which is 1 for on and 0 for off");
      } else if (isCode && isWholeNumber(widenLatin1(rest))) {
        message = what + " is negative: the key code is a whole number from 0 to 65535";
      } else {
        message = what + " is not a number for " + fieldNames[field];
        if (isCode || isFlag) message += isCode ? " (a whole number from 0 to 65535)" : " (1 for on, 0 for off)";
      }
      message += ", the " + ordinal(field) + " token of key record " + std::to_string(trace.recordNumber);
      if (field > FieldTag)
        message += ", which starts on line " + std::to_string(textPositionOf(bytes, trace.recordOffset).line);
      if (trace.recordNumber == 1) message += shiftedRecordHint(bytes, trace);
      return findingAt(bytes, trace.offset,
                       trace.fault == LayoutFault::OutOfRange ? FindingKind::OutOfRange : FindingKind::NotANumber,
                       message, static_cast<int>(trace.stored.size()));
    }
    case LayoutFault::TooManyKeys:
      return findingAt(bytes, trace.headerNameOffsets[HeaderKeyCount], FindingKind::TooManyKeys,
                       "\"nKeysDefined\" is " + std::to_string(header ? header->nKeysDefined : 0) + ", more than the " +
                           std::to_string(maxLayoutKeys) + " keys a layout may have: Keyvista does not load the file");
    case LayoutFault::FileTooLarge:
      return fileFinding(FindingKind::FileTooLarge, fileTooLarge());
    case LayoutFault::Unreadable:
      return fileFinding(FindingKind::Unreadable, unreadable);
    case LayoutFault::None:
      break;
  }
  return fileFinding(FindingKind::DoesNotParse, "the file does not parse");
}

bool isKnownCode(int32_t code) { return inputCodeName(code) != nullptr; }

std::string keyName(const KeyDefinition& key) {
  const char* name = inputCodeName(key.keyCode);
  return "key " + std::to_string(key.keyCode) + (name ? std::string(" (") + name + ")" : std::string());
}

// What reads as a mistyped escape: at least one character between the percent signs, and a
// run no longer than this, a little longer than the longest escape ("%diaeresis%", 11); a
// longer run is taken for text that happens to hold two percent signs.
constexpr size_t longestEscapeLikeRun = 14;

// A "%...%" run that the escape table did not replace, or npos.
size_t unknownEscape(const std::wstring& label, size_t& length) {
  for (size_t open = label.find(L'%'); open != std::wstring::npos; open = label.find(L'%', open + 1)) {
    size_t close = label.find(L'%', open + 1);
    if (close == std::wstring::npos) return std::wstring::npos;
    if (close - open >= 2 && close - open + 1 <= longestEscapeLikeRun) {
      length = close - open + 1;
      return open;
    }
  }
  return std::wstring::npos;
}

// The start of the n-th whitespace-separated token from a record's tag on (1: the tag). A
// record whose numbers run into the next field has fewer tokens than fields; the count
// then stops at the last one.
size_t fieldOffset(std::string_view bytes, size_t recordOffset, int n) {
  size_t pos = recordOffset, start = recordOffset;
  std::string_view token;
  for (int i = 0; i < n && nextFileToken(bytes, pos, token); ++i) start = pos - token.size();
  return start;
}

void checkKeys(std::string_view bytes, const KeyboardLayout& layout, const LayoutParseTrace& trace,
               const LayoutCheckOptions& options, std::vector<LayoutFinding>& findings) {
  const double width = layout.width, height = layout.height;
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    const KeyDefinition& key = layout.keys[i];
    const size_t at = trace.stored[i].offset;
    const int index = static_cast<int>(i);
    // At the record's tag, or at the field the warning is about.
    auto warnAt = [&](int field, FindingKind kind, std::string message) {
      findings.push_back(findingAt(bytes, fieldOffset(bytes, at, field), kind, std::move(message), index));
    };
    auto warn = [&](FindingKind kind, std::string message) { warnAt(FieldTag, kind, std::move(message)); };

    if (!isKnownCode(key.keyCode))
      warnAt(FieldCode, FindingKind::UnknownCode, "key code " + std::to_string(key.keyCode) +
           " is neither a Windows virtual-key code nor one of Keyvista's codes " + std::to_string(lowestOwnCode) +
           " to " + std::to_string(highestOwnCode) + ": nothing ever lights this key");
    if (const InputCode pad = padCodeForGamepadVirtualKey(key.keyCode))
      warnAt(FieldCode, FindingKind::GamepadVirtualKey,
             "key code " + std::to_string(key.keyCode) + " (" + virtualKeyName(key.keyCode) +
                            ") is a gamepad key that the keyboard hook never reports: nothing lights this key; "
                            "use Keyvista's pad code " + std::to_string(pad) + " (" + inputCodeName(pad) + ")");
    // Shift shows the shifted label, and Shift is held for much of a game (sprinting).
    if (!key.label.empty() && key.shiftedLabel.empty() && !paintsIndicator(key.keyCode))
      warnAt(FieldShiftedLabel, FindingKind::BlankUnderShift, "the label " + quoted(trace.stored[i].label) +
                                    " has an empty shifted label: the key goes blank while Shift is held; give it "
                                    "a shifted label (for most keys the same as its label)");

    const KeyArea e = keyArea(key);
    if (!(key.width > 0) || !(key.height > 0)) {
      warn(FindingKind::CoversNothing, keyName(key) + " has a width of " + number(key.width) + " and a height of " + number(key.height) +
           ": it covers nothing");
    } else if (e.left < 0 || e.top < 0 || e.right > width || e.bottom > height) {
      warn(FindingKind::OutsideCanvas, keyName(key) + " covers " + number(e.left) + "," + number(e.top) + " to " + number(e.right) + "," +
           number(e.bottom) + ", outside the canvas of " + number(width) + " x " + number(height));
    } else if (e.right > width - frameRoomRight) {
      warn(FindingKind::UnderRightFrame, keyName(key) + " reaches x " + number(e.right) + ", within " + std::to_string(frameRoomRight) +
           " px of the canvas's right edge (" + number(width) + "), which the window frame covers");
    } else if (e.bottom > height - frameRoomBottom) {
      warn(FindingKind::UnderBottomFrame, keyName(key) + " reaches y " + number(e.bottom) + ", within " + std::to_string(frameRoomBottom) +
           " px of the canvas's bottom edge (" + number(height) + "), which the window frame covers");
    }

    for (size_t j = 0; j < i; ++j) {
      const KeyArea o = keyArea(layout.keys[j]);
      if (std::min(e.right, o.right) > std::max(e.left, o.left) && std::min(e.bottom, o.bottom) > std::max(e.top, o.top))
        findings.push_back(findingAt(bytes, at, FindingKind::Overlap,
                                     keyName(key) + " overlaps " + keyName(layout.keys[j]) + " of line " +
                                         std::to_string(textPositionOf(bytes, trace.stored[j].offset).line) +
                                         ", and is drawn over it",
                                     index, static_cast<int>(j)));
    }

    const std::wstring* labels[2] = {&key.label, &key.shiftedLabel};
    const std::string* raws[2] = {&trace.stored[i].label, &trace.stored[i].shiftedLabel};
    const char* which[2] = {"label", "shifted label"};
    for (int l = 0; l < 2; ++l) {
      if (l == 1 && *raws[1] == *raws[0]) break;
      size_t length = 0;
      size_t open = unknownEscape(*labels[l], length);
      if (open != std::wstring::npos)
        warnAt(FieldLabel + l, FindingKind::UnknownEscape, "the " + std::string(which[l]) + " " + quoted(*raws[l]) + " holds " +
             wideToUtf8(labels[l]->substr(open, length)) +
             ", which is not an escape Keyvista knows (they are case-sensitive): it is shown as written");
      if (options.measureLabel && !labels[l]->empty() && key.width > 0 && key.height > 0 &&
          !paintsIndicator(key.keyCode)) {
        // A counter's label is measured with a four-digit number where it shows one.
        const bool counter = codeKindOf(key.keyCode).liveLabel == LiveLabel::Counter;
        const LabelInk ink =
            options.measureLabel(counter ? counterLabel(*labels[l], L"9999") : *labels[l], key.useSmallFont);
        const std::string font = key.useSmallFont ? "small font (" + options.smallFontName + ")"
                                                  : "large font (" + options.largeFontName + ")";
        const std::string what = "the " + std::string(which[l]) + " " + quoted(*raws[l]);
        if (!ink.missing.empty())
          warnAt(FieldLabel + l, FindingKind::MissingGlyph, what + " holds " + charactersNamed(ink.missing) +
                                     ", which none of the fonts looked in has (" + ink.fontsLookedIn +
                                     "): it shows as an empty box");
        // The label's rectangle is the key's, cut to whole pixels; the line is centred in
        // it as the program centres it, whole pixels to the left and up.
        const double width = std::trunc(key.x + key.width) - std::trunc(key.x);
        const double height = std::trunc(key.y + key.height) - std::trunc(key.y);
        if (ink.advance > width) {
          warnAt(FieldLabel + l, FindingKind::LabelTooWide, what + " is " + std::to_string(ink.advance) + " px wide in the " + font +
                                     ", wider than its key (" + number(width) + " px)" +
                                     (key.useSmallFont ? "" : ": set the small-font flag or shorten it"));
        } else if (ink.hasInk) {
          const double penX = std::trunc((width - ink.advance) / 2);
          const double baseline = std::trunc((height - ink.cellHeight) / 2) + ink.ascent;
          struct Gap {
            double room;
            const char* edge;
          };
          const Gap gaps[] = {{penX + ink.left, "left"},
                              {width - (penX + ink.right), "right"},
                              {baseline + ink.top, "top"},
                              {height - (baseline + ink.bottom), "bottom"}};
          const Gap* least = &gaps[0];
          for (const Gap& gap : gaps)
            if (gap.room < least->room) least = &gap;
          if (least->room < labelEdgeRoom)
            warnAt(FieldLabel + l, FindingKind::LabelAtEdge, what + "'s ink " +
                                       (least->room < 0 ? "crosses its key's " + std::string(least->edge) +
                                                              " edge and is cut there"
                                                        : "is " + format("%.1f", least->room) + " px from its key's " +
                                                              least->edge + " edge, closer than 1 px,") +
                                       " in the " + font + ": shorten it or give it a larger key");
        }
      }
    }
  }
}

}  // namespace

LayoutCheck checkLayoutText(std::string_view bytes, std::wstring_view fileName, const LayoutCheckOptions& options) {
  LayoutCheck check;
  LayoutParseTrace trace;
  std::unique_ptr<KeyboardLayout> layout = parseLayoutText(bytes, true, &trace);

  if (!endsWith(fileName, L".kb"))
    check.findings.push_back(fileFinding(
        FindingKind::FileName,
        "the file name does not end in \".kb\" (lower case), so Keyvista neither lists it in its settings nor "
        "picks it when its layout is missing; rename it"));

  if (!layout) {
    LayoutParseTrace headerTrace;
    std::unique_ptr<KeyboardLayout> header = parseLayoutText(bytes, false, &headerTrace);
    check.findings.push_back(describeFailure(bytes, trace, header.get()));
    return check;
  }
  check.passed = true;

  if (layout->KBVersion != expectedLayoutVersion)
    check.findings.push_back(findingAt(
        bytes, trace.headerNameOffsets[HeaderVersion], FindingKind::Version,
        "\"KBVersion\" is " + std::to_string(layout->KBVersion) +
            ", not 3: Keyvista does not list the file in its settings, and warns each time it starts with it"));

  for (size_t skipped : trace.skipped)
    check.findings.push_back(findingAt(bytes, skipped, FindingKind::SkippedRecord,
                                       "this record's tag is " + quoted(fileTokenAt(bytes, skipped)) +
                                           ", not \"key\": Keyvista skips the whole record (ten tokens)"));

  checkKeys(bytes, *layout, trace, options, check.findings);

  size_t pos = trace.end;
  std::string_view token;
  if (nextFileToken(bytes, pos, token)) {
    int rest = 1;
    const size_t first = pos - token.size();
    while (nextFileToken(bytes, pos, token)) ++rest;
    check.findings.push_back(findingAt(
        bytes, first, FindingKind::UnreadTokens,
        "the file goes on after the " + std::to_string(layout->keys.size()) +
            " key records that \"nKeysDefined\" declares: Keyvista never reads the " + std::to_string(rest) +
            " token" + (rest == 1 ? "" : "s") + " from here on (about " +
            std::to_string((rest + keyRecordFieldCount - 1) / keyRecordFieldCount) + " more record" +
            (rest > keyRecordFieldCount ? "s" : "") + "); raise \"nKeysDefined\" to draw them"));
  }

  std::stable_sort(check.findings.begin(), check.findings.end(),
                   [](const LayoutFinding& a, const LayoutFinding& b) { return a.line < b.line; });
  return check;
}

LayoutCheck checkLayoutFile(const std::wstring& path, const LayoutCheckOptions& options) {
  std::string bytes;
  std::wstring name = path.substr(path.find_last_of(L"/\\") == std::wstring::npos ? 0 : path.find_last_of(L"/\\") + 1);
  // Read as the program reads a layout it loads: no further than one byte past the bound.
  if (readFileUpTo(path, maxLayoutFileBytes + 1, bytes) != FileReadResult::Read) {
    LayoutCheck check;
    check.findings.push_back(fileFinding(FindingKind::Unreadable, unreadable));
    return check;
  }
  if (bytes.size() > maxLayoutFileBytes) {
    LayoutCheck check;
    check.findings.push_back(fileFinding(FindingKind::FileTooLarge, fileTooLarge()));
    return check;
  }
  return checkLayoutText(bytes, name, options);
}

std::string findingLine(const std::string& fileName, const LayoutFinding& finding) {
  const std::string where = finding.line > 0 ? "line " + std::to_string(finding.line) + ", token " +
                                                   std::to_string(finding.token) + ": "
                                             : "";
  return fileName + ": " + where + (finding.error ? "error: " : "warning: ") + finding.message;
}
