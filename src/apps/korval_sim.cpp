// korval-sim: the whole game on the headless backend, with virtual time and scripted keys.
// The options are read in sim/sim_options, the outputs checked, opened and finished in
// sim/sim_outputs; main is the run's outline.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/exit_codes.h"
#include "apps/sim/sim_messages.h"
#include "apps/sim/sim_options.h"
#include "apps/sim/sim_outputs.h"
#include "backends/common/console_font_file.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/part_files.h"
#include "flow/run_game.h"
#include "platform/random.h"
#include "platform/standard_streams.h"
#include "platform/trace.h"

namespace {
// Thrown out of the game's wait for a key when a snapshot cannot be written: the run stops there.
struct OutputFailed {};

int Fail(const std::string& message) {
    Complain(message);
    std::fputs(SimUsageHint, stderr);
    return UsageError;
}

int PrintHelp() {
    errno = 0;
    if (std::fputs(SimUsage().c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    Complain(std::string("cannot write the help: ") + std::strerror(errno));
    return HelpNotWritten;
}
} // namespace

int main(int argc, char** argv) {
    PrepareStandardStreams();
    RemovePartFilesOnSignals();
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, options, error)) return Fail(error);
    if (options.help) return PrintHelp();
    if (const std::string clash = OutputClash(options); !clash.empty()) return Fail(clash);
    if (options.keysPath && !ReadKeysFile(options, error)) return Fail(error);

    UseStockConsoleFont();
    HeadlessBackend backend(options.start);
    const auto limitMicros = static_cast<int64_t>(options.maxSeconds * 1e6);
    backend.setTimeLimit(limitMicros);
    if (!backend.addScript(options.keys.value_or(""), error)) return Fail(error);
    options.keys.reset();

    // The outputs, before the game starts, so a path that cannot be written costs no run.
    SimOutputs outputs;
    if (const int status = outputs.open(options, error); status != 0) {
        return status == UsageError ? Fail(error) : (Complain(error), status);
    }
    backend.setOnTone([&](const ToneEvent& tone) { outputs.tone(tone); });
    backend.setOnBlock([&] {
        if (!outputs.snapshot()) throw OutputFailed{};
    });

    SetTraceFile(outputs.trace());
    int code = 0;
    bool outputFailed = false;
    {
        BackendScope scope(backend);
        try {
            code = RunProgram([&] {
                if (options.seed) RandSeed = *options.seed;
            });
        } catch (const ScriptUsedUp&) {
            Complain("the key script is used up while the game waits for a key");
            code = ScriptUsedUpStatus;
        } catch (const TimeLimitReached&) {
            Complain("stopped at --max-seconds");
            code = TimeLimitStatus;
        } catch (const OutputFailed&) {
            outputFailed = true;
        }
    }
    std::fflush(stdout);

    // Whatever ended the run, every output is finished, and every one that fails says so.
    if (!outputFailed && !outputs.snapshot()) outputFailed = true;
    SetTraceFile(nullptr);
    if (!outputs.finish(backend.nowMicros(), !outputFailed)) outputFailed = true;
    return outputFailed ? OutputError : code;
}
