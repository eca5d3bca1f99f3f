// kblint: checks layout files with Keyvista's own parser, writes a described layout in the
// canonical form and, where Cairo is built in, draws a layout as the program draws its frame.
//   kblint check [--settings FILE] FILE...
//   kblint write [-o OUT.kb] < DESCRIPTION.json
//   kblint render FILE -o OUT.png [--held CODE,...] [--settings FILE] [--shift] [--caps] [--scale S]
//   kblint measure [--settings FILE] FILE...   each label's advance in pixels, as the check measures it
// Exit code: 0 every file passes, 1 a file fails (or a picture or file cannot be made), 2 a
// usage error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codes/code_kinds.h"
#include "codes/counter_label.h"
#include "config/config_store.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"
#include "layout/layout_writer.h"
#include "layout_description.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifdef KBLINT_CAIRO
#include "png_render.h"
#include "text_measure.h"
#endif

namespace {

const char usage[] =
    "usage: kblint check [--settings Keyvista.config] FILE...\n"
    "       kblint write [-o OUT.kb] < DESCRIPTION.json\n"
    "       kblint render FILE -o OUT.png [--held CODE,...] [--settings Keyvista.config]\n"
    "                     [--shift] [--caps] [--scale S]\n"
    "       kblint measure [--settings Keyvista.config] FILE...\n";

// The largest picture scale: a layout of the usual size stays well below the picture's
// largest side at it.
constexpr double maxScale = 8;

int usageError(const std::string& why) {
  std::fprintf(stderr, "kblint: %s\n%s", why.c_str(), usage);
  return 2;
}

// Arguments arrive as UTF-8 (Windows' wide ones are turned into it first); a malformed
// byte stands for itself.
std::wstring widenArgument(const std::string& text) { return utf8ToWide(text); }

struct Arguments {
  std::vector<std::string> files;
  std::string settings, output, held;
  bool shift = false, caps = false;
  double scale = 1.0;
};

int check(const Arguments& args) {
  ConfigStore store;
  loadConfigStore(store, widenArgument(args.settings));
  LayoutCheckOptions options;
#ifdef KBLINT_CAIRO
  configureLabelMeasure(store, options);
#endif
  int status = 0;
  for (const std::string& file : args.files) {
    LayoutCheck result = checkLayoutFile(widenArgument(file), options);
    int warnings = 0;
    for (const LayoutFinding& finding : result.findings) {
      if (!finding.error) ++warnings;
      std::printf("%s\n", findingLine(file, finding).c_str());
    }
    if (result.passed) {
      if (warnings)
        std::printf("%s: ok, %d warning%s\n", file.c_str(), warnings, warnings == 1 ? "" : "s");
      else
        std::printf("%s: ok\n", file.c_str());
    } else {
      status = 1;
    }
  }
  return status;
}

// The layout described on standard input, in the canonical form, to the file or to
// standard output.
int write(const Arguments& args) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::string json((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  LayoutDescription description;
  std::string error;
  if (!readLayoutDescription(json, description, error)) {
    std::fprintf(stderr, "kblint: the description: %s\n", error.c_str());
    return 1;
  }
  const std::string text = canonicalLayoutText(description.layout, description.labels);
  if (args.output.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!replaceFileContents(widenArgument(args.output), text)) {
    std::fprintf(stderr, "kblint: %s cannot be written\n", args.output.c_str());
    return 1;
  }
  return 0;
}

// One line a label, as the check measures it (a counter's with four digits): the font
// ("small" or "large"), a tab, the advance in pixels, a tab, the text shown, in UTF-8.
int measure(const Arguments& args) {
#ifdef KBLINT_CAIRO
  ConfigStore store;
  loadConfigStore(store, widenArgument(args.settings));
  LayoutCheckOptions options;
  configureLabelMeasure(store, options);
  if (!options.measureLabel) {
    std::fprintf(stderr, "kblint: the label fonts of the settings cannot be found\n");
    return 1;
  }
  int status = 0;
  for (const std::string& file : args.files) {
    std::unique_ptr<KeyboardLayout> layout = parseLayoutFile(widenArgument(file), true);
    if (!layout) {
      std::fprintf(stderr, "kblint: %s: the layout does not parse (kblint check says why)\n", file.c_str());
      status = 1;
      continue;
    }
    for (const KeyDefinition& key : layout->keys)
      for (const std::wstring& label : {key.label, key.shiftedLabel}) {
        if (label.empty()) continue;
        const bool counter = codeKindOf(key.keyCode).liveLabel == LiveLabel::Counter;
        const std::wstring shown = counter ? counterLabel(label, L"9999") : label;
        std::printf("%s\t%d\t%s\n", key.useSmallFont ? "small" : "large",
                    options.measureLabel(shown, key.useSmallFont).advance, wideToUtf8(shown).c_str());
      }
  }
  return status;
#else
  (void)args;
  std::fprintf(stderr, "kblint: measure is not available in this build (it needs Cairo); use the Linux kblint\n");
  return 2;
#endif
}

int render(const Arguments& args) {
#ifdef KBLINT_CAIRO
  ConfigStore store;
  loadConfigStore(store, widenArgument(args.settings));
  std::vector<int32_t> held;
  // Cuts the list at its commas. For "65,160" the first pass takes "65" and moves pos to 3, the
  // second finds no comma, takes "160" and stops. An empty list skips the loop, and one comma at
  // the very end is accepted because pos then equals the size.
  for (size_t pos = 0; pos < args.held.size();) {
    size_t comma = args.held.find(',', pos);
    std::string item = args.held.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    long code = std::strtol(item.c_str(), &end, 10);
    // The empty item needs its own test: strtol would return 0 with end at the terminating zero,
    // which looks like a valid code 0. The range is checked on the long, before the narrowing cast
    // below.
    if (item.empty() || *end != '\0' || code < 0 || code > maxKeyCode)
      return usageError("--held takes codes such as 65,160,1026");
    held.push_back(static_cast<int32_t>(code));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  RenderRequest request{widenArgument(args.files[0]), args.output, held, args.shift, args.caps, args.scale};
  std::string error;
  if (!renderLayout(request, store, error)) {
    std::fprintf(stderr, "kblint: %s: %s\n", args.files[0].c_str(), error.c_str());
    return 1;
  }
  return 0;
#else
  (void)args;
  std::fprintf(stderr, "kblint: render is not available in this build (it needs Cairo); use the Linux kblint\n");
  return 2;
#endif
}

}  // namespace

int run(int argc, const std::vector<std::string>& argv) {
  if (argc < 2) return usageError("no command given");
  const std::string& command = argv[1];
  if (command != "check" && command != "write" && command != "render" && command != "measure")
    return usageError("unknown command \"" + command + "\"");
  Arguments args;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--settings") {
      if (!value(args.settings)) return usageError("--settings needs a file");
    } else if (command != "check" && arg == "-o") {
      if (!value(args.output)) return usageError("-o needs a file");
    } else if (command == "render" && arg == "--held") {
      if (!value(args.held)) return usageError("--held needs a list of codes");
    } else if (command == "render" && arg == "--shift") {
      args.shift = true;
    } else if (command == "render" && arg == "--caps") {
      args.caps = true;
    } else if (command == "render" && arg == "--scale") {
      std::string text;
      char* end = nullptr;
      if (!value(text)) return usageError("--scale needs a number");
      args.scale = std::strtod(text.c_str(), &end);
      if (*end != '\0' || !(args.scale > 0 && args.scale <= maxScale))
        return usageError("--scale takes a number above 0, at most " + std::to_string(static_cast<int>(maxScale)));
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option \"" + arg + "\"");
    } else {
      args.files.push_back(arg);
    }
  }
  if (command == "write") {
    if (!args.files.empty()) return usageError("write reads its description from standard input");
    return write(args);
  }
  if (args.files.empty()) return usageError("no layout file given");
  if (command == "check") return check(args);
  if (command == "measure") return measure(args);
  if (args.files.size() != 1) return usageError("render draws one layout file");
  if (args.output.empty()) return usageError("render needs -o OUT.png");
  return render(args);
}

#ifdef _WIN32
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> argv;
  for (int i = 0; i < argc; ++i) argv.push_back(wideToUtf8(wargv[i]));
  return run(argc, argv);
}
#else
int main(int argc, char** argv) { return run(argc, std::vector<std::string>(argv, argv + argc)); }
#endif
