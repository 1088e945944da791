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

// How the game's run ended: its status, and whether an output failed or the replay misfit.
struct RunOutcome {
    int code = 0;
    bool outputFailed = false;
    SimRunEnd end = SimRunEnd::GameEnded;
    std::string misfit;
};

// Every snapshot the game asks for is written at once; one that cannot be stops the run.
void WireOutputs(HeadlessBackend& backend, SimReplay& replay, SimOutputs& outputs) {
    backend.setOnTone([&](const ToneEvent& tone) { outputs.tone(tone); });
    backend.setOnBlock([&] {
        if (!outputs.snapshot()) throw OutputFailed{};
    });
    replay.setOnWait([&] {
        if (!outputs.snapshot()) throw OutputFailed{};
    });
}

// The game itself, on the replay's backend; every way a headless run stops lands here.
RunOutcome RunOnce(const SimOptions& options, SimReplay& replay) {
    RunOutcome run;
    BackendScope scope(replay.backend());
    try {
        run.code = RunProgram([&] {
            if (options.seed) RandSeed = *options.seed;
            replay.afterSeeding(RandSeed);
        });
    } catch (const ScriptUsedUp&) {
        Complain("the key script is used up while the game waits for a key");
        run.code = ScriptUsedUpStatus;
        run.end = SimRunEnd::KeysUsedUp;
    } catch (const TimeLimitReached&) {
        Complain("stopped at --max-seconds");
        run.code = TimeLimitStatus;
        run.end = SimRunEnd::TimeLimit;
    } catch (const ReplayEnded&) {
        std::string message;
        run.code = replay.endedStatus(message);
        Complain(message);
        run.end = SimRunEnd::ReplayEnded;
    } catch (const ReplayDesync& desync) {
        run.misfit = desync.why;
    } catch (const OutputFailed&) {
        run.outputFailed = true;
    }
    return run;
}

// After the run: the outputs kept and finished, or all discarded when the replay misfit.
int FinishRun(RunOutcome run, SimOutputs& outputs, SimReplay& replay, HeadlessBackend& backend) {
    if (run.misfit.empty() && !run.outputFailed) run.misfit = replay.misfit(run.end);
    // A replay that does not fit the game was played wrong: nothing of the run is kept.
    if (!run.misfit.empty()) {
        SetTraceFile(nullptr);
        outputs.discard();
        Complain(run.misfit);
        return UsageError;
    }

    // Whatever ended the run, every output is finished, and every one that fails says so.
    bool outputFailed = run.outputFailed;
    if (!outputFailed && !outputs.snapshot()) outputFailed = true;
    SetTraceFile(nullptr);
    if (!outputs.finish(backend.nowMicros(), !outputFailed)) outputFailed = true;
    if (!outputFailed && !replay.finish(run.end, backend.nowMicros())) outputFailed = true;
    return outputFailed ? OutputError : run.code;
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
    WireOutputs(backend, replay, outputs);

    SetTraceFile(outputs.trace());
    const RunOutcome run = RunOnce(options, replay);
    std::fflush(stdout);
    return FinishRun(run, outputs, replay, backend);
}
