// libFuzzer target: any bytes through the play-script reader. Must never
// crash; a script that reads holds only commands the runner can play (finite
// points, times within a day, a drag that takes time, an argument for the
// commands that name a node or a file, known key names for a key line), and a script that does not read names
// its line and keeps no commands.

#include "engine/Input.h"
#include "engine/Script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using engine::ScriptCommand;
using engine::ScriptRunner;

namespace {

bool finitePoint(Float2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';

    const auto r = engine::parseScript(text);
    if (!r.ok()) {
        check(r.commands.empty());
        check(r.errorLine >= 1 && r.errorLine <= lines);
        check(r.error.rfind("line " + std::to_string(r.errorLine) + ": ", 0) == 0);
        check(r.error.find('\n') == std::string::npos);
        return 0;
    }
    check(r.errorLine == 0);
    int last = 0;
    for (const ScriptCommand& c : r.commands) {
        check(c.line > last && c.line <= lines);
        last = c.line;
        switch (c.kind) {
        case ScriptCommand::Kind::Wait:
            check(c.seconds >= 0 && c.seconds <= ScriptRunner::kMaxSeconds);
            break;
        case ScriptCommand::Kind::Tap:
            check(finitePoint(c.from));
            break;
        case ScriptCommand::Kind::Drag:
            check(finitePoint(c.from) && finitePoint(c.to));
            check(c.seconds > 0 && c.seconds <= ScriptRunner::kMaxSeconds);
            break;
        case ScriptCommand::Kind::Hold:
            check(finitePoint(c.to));
            check(c.seconds > 0 && c.seconds <= ScriptRunner::kMaxSeconds);
            [[fallthrough]];
        case ScriptCommand::Kind::TapNode:
        case ScriptCommand::Kind::Screenshot:
        case ScriptCommand::Kind::DumpScene:
            check(!c.text.empty() && c.text.find('\n') == std::string::npos && c.text.find('#') == std::string::npos);
            check(c.text.front() != ' ' && c.text.back() != ' ');
            break;
        case ScriptCommand::Kind::Key:
            // At least one key; each is a platform name that reads as itself.
            check(!c.keys.empty() && c.text.empty());
            for (const std::string& k : c.keys) check(!k.empty() && engine::Input::keyName(k) == k);
            break;
        case ScriptCommand::Kind::Release:
        case ScriptCommand::Kind::Quit:
            check(c.keys.empty());
            break;
        }
    }
    return 0;
}
