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
#include "apps/sim/sim_replay.h"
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

    // A replay that cannot be played is refused before anything is written.
    SimReplay replay;
    if (const int status = replay.open(options, backend, error); status != 0) {
        Complain(error);
        return status;
    }

    // The outputs, before the game starts, so a path that cannot be written costs no run.
    SimOutputs outputs;
    if (const int status = outputs.open(options, error); status != 0) {
        return status == UsageError ? Fail(error) : (Complain(error), status);
    }
    backend.setOnTone([&](const ToneEvent& tone) { outputs.tone(tone); });
    backend.setOnBlock([&] {
        if (!outputs.snapshot()) throw OutputFailed{};
    });
    replay.setOnWait([&] {
        if (!outputs.snapshot()) throw OutputFailed{};
    });

    SetTraceFile(outputs.trace());
    int code = 0;
    bool outputFailed = false;
    SimRunEnd end = SimRunEnd::GameEnded;
    std::string misfit;
    {
        BackendScope scope(replay.backend());
        try {
            code = RunProgram([&] {
                if (options.seed) RandSeed = *options.seed;
                replay.afterSeeding(RandSeed);
            });
        } catch (const ScriptUsedUp&) {
            Complain("the key script is used up while the game waits for a key");
            code = ScriptUsedUpStatus;
            end = SimRunEnd::KeysUsedUp;
        } catch (const TimeLimitReached&) {
            Complain("stopped at --max-seconds");
            code = TimeLimitStatus;
            end = SimRunEnd::TimeLimit;
        } catch (const ReplayEnded&) {
            std::string message;
            code = replay.endedStatus(message);
            Complain(message);
            end = SimRunEnd::ReplayEnded;
        } catch (const ReplayDesync& desync) {
            misfit = desync.why;
        } catch (const OutputFailed&) {
            outputFailed = true;
        }
    }
    std::fflush(stdout);
    if (misfit.empty() && !outputFailed) misfit = replay.misfit(end);
    // A replay that does not fit the game was played wrong: nothing of the run is kept.
    if (!misfit.empty()) {
        SetTraceFile(nullptr);
        outputs.discard();
        Complain(misfit);
        return UsageError;
    }

    // Whatever ended the run, every output is finished, and every one that fails says so.
    if (!outputFailed && !outputs.snapshot()) outputFailed = true;
    SetTraceFile(nullptr);
    if (!outputs.finish(backend.nowMicros(), !outputFailed)) outputFailed = true;
    if (!outputFailed && !replay.finish(end, backend.nowMicros())) outputFailed = true;
    return outputFailed ? OutputError : code;
}
