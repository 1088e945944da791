// The layers only point down: platform <- text <- game <- animation <- screens <- flow <- the
// mains. Each folder of src/ may include the folders and system headers its row allows; game
// code reaches time, keys, sound and randomness only through the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct Layer {
    const char* folder;                 // under src/
    std::set<std::string> mayInclude;   // folders of src/ it may include from
    const char* forbiddenSystemHeaders; // a regex over the name inside <...>, "" for none
};

// Game code keeps off clocks, threads, random sources and every library the backends use.
constexpr const char* GameForbids =
    R"(SDL.*|chrono|thread|random|ctime|time\.h|unistd\.h|png\.h|emscripten.*|zlib\.h)";
// The platform's own core serves every backend and so uses none of their libraries.
constexpr const char* CoreForbids = R"(SDL.*|png\.h|emscripten.*)";

// The game's layers may include the platform's public headers, never its internals nor a
// backend; a backend includes the platform and the common machinery, never another backend nor
// game code; the mains put a backend under the game.
const std::set<std::string> Game = {"platform", "text", "game", "animation", "screens", "flow"};
const std::vector<Layer> Layers = {
    {"platform", {"platform", "platform/internal"}, CoreForbids},
    {"platform/internal", {"platform", "platform/internal"}, CoreForbids},
    {"text", {"platform", "text"}, GameForbids},
    {"game", {"platform", "text", "game"}, GameForbids},
    {"animation", {"platform", "text", "game", "animation"}, GameForbids},
    {"screens", {"platform", "text", "game", "animation", "screens"}, GameForbids},
    {"flow", Game, GameForbids},
    {"backends", {}, ""}, // only the build of the folders below
    {"backends/common", {"platform", "backends/common"}, R"(SDL.*|emscripten.*)"},
    {"backends/sdl", {"platform", "backends/common", "backends/sdl"}, R"(png\.h|emscripten.*)"},
    {"backends/headless",
     {"platform", "backends/common", "backends/headless"},
     R"(SDL.*|emscripten.*)"},
    {"backends/web", {"platform", "backends/common", "backends/web"}, R"(SDL.*|png\.h|zlib\.h)"},
    {"apps",
     {"platform", "text", "game", "animation", "screens", "flow", "backends/common", "backends/sdl",
      "backends/headless", "backends/web", "apps", "apps/sim"},
     ""},
    // korval-sim's parts: the headless driver's options and outputs, under no other main.
    {"apps/sim",
     {"platform", "text", "game", "animation", "screens", "flow", "backends/common",
      "backends/headless", "apps", "apps/sim"},
     ""},
};

// The folder of an included project header: "backends/sdl/key_map.h" -> "backends/sdl".
std::string FolderOf(const std::string& header) {
    const auto slash = header.rfind('/');
    return slash == std::string::npos ? "" : header.substr(0, slash);
}

const fs::path SourceRoot = fs::path(KORVAL_SOURCE_DIR) / "src";

// Files directly in the layer's folder (its subfolders are layers of their own).
std::vector<fs::path> FilesOf(const Layer& layer, const fs::path& srcRoot) {
    std::vector<fs::path> files;
    const fs::path root = srcRoot / layer.folder;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

// Every include that breaks the layer's row, as "file:line: text".
std::vector<std::string> Breaches(const Layer& layer, const fs::path& srcRoot = SourceRoot) {
    static const std::regex projectInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex systemInclude(R"(^\s*#\s*include\s*<([^>]+)>)");
    static const std::regex randomCall(R"(\bstd::rand\b|\bsrand\s*\()");
    const bool gameCode = std::string(layer.forbiddenSystemHeaders) == GameForbids;
    const std::regex forbidden(std::string("^(") + layer.forbiddenSystemHeaders + ")$");
    std::vector<std::string> breaches;
    for (const fs::path& file : FilesOf(layer, srcRoot)) {
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            bool bad = false;
            if (std::regex_search(line, match, projectInclude))
                bad = layer.mayInclude.count(FolderOf(match[1])) == 0;
            else if (std::regex_search(line, match, systemInclude))
                bad = *layer.forbiddenSystemHeaders != '\0' &&
                      std::regex_match(match[1].str(), forbidden);
            else if (gameCode)
                bad = std::regex_search(line, randomCall);
            if (bad)
                breaches.push_back(file.lexically_relative(srcRoot).string() + ":" +
                                   std::to_string(number) + ": " + line);
        }
    }
    return breaches;
}

TEST(Layers, EveryIncludeFollowsTheOrder) {
    for (const Layer& layer : Layers)
        for (const std::string& breach : Breaches(layer))
            ADD_FAILURE() << layer.folder << " may not include this:\n  " << breach;
}

TEST(Layers, EveryFolderOfSourceHasARow) {
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot)) {
        if (!entry.is_directory()) continue;
        const std::string folder = entry.path().lexically_relative(SourceRoot).string();
        bool known = false;
        for (const Layer& layer : Layers) known = known || folder == layer.folder;
        EXPECT_TRUE(known) << "src/" << folder << " has no row in the table of layers";
    }
}

// The guard itself: a file of each kind of breach is caught, a clean one passes.
TEST(Layers, TheGuardCatchesUpwardAndForbiddenIncludes) {
    struct Case {
        const char* folder;
        const char* line;
        bool breach;
    };
    const Case cases[] = {
        {"animation", "#include \"flow/round.h\"", true},
        {"animation", "#include \"game/quit_game.h\"", false},
        {"game", "#include \"animation/board.h\"", true},
        {"platform", "#include \"game/quit_game.h\"", true},
        {"platform", "#include \"backends/sdl/key_map.h\"", true},
        {"platform", "#include <SDL.h>", true},
        {"backends/sdl", "#include <SDL.h>", false},
        {"backends/sdl", "#include \"game/quit_game.h\"", true},
        {"backends/sdl", "#include \"backends/headless/key_script.h\"", true},
        {"backends/common", "#include \"platform/internal/present.h\"", true},
        {"game", "#include \"backends/common/beeper_synth.h\"", true},
        {"flow", "#include \"platform/internal/present.h\"", true},
        {"apps", "#include \"platform/internal/present.h\"", true},
        {"apps", "#include \"backends/sdl/sdl_backend.h\"", false},
        {"flow", "#include <chrono>", true},
        {"flow", "#include <vector>", false},
        {"text", "  int n = std::rand();", true},
    };
    const fs::path scratch = fs::path(testing::TempDir()) / "korval_layers";
    for (const Case& c : cases) {
        fs::remove_all(scratch);
        fs::create_directories(scratch / "src" / c.folder);
        std::ofstream(scratch / "src" / c.folder / "probe.cpp") << c.line << "\n";
        const Layer& layer = *std::find_if(Layers.begin(), Layers.end(), [&](const Layer& l) {
            return std::string(l.folder) == c.folder;
        });
        const std::vector<std::string> found = Breaches(layer, scratch / "src");
        EXPECT_EQ(!found.empty(), c.breach) << c.folder << ": " << c.line;
    }
    fs::remove_all(scratch);
}

} // namespace
