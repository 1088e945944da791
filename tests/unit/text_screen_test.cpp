// The PC text screen through its pixels: console fonts parsed from bytes, the cells and the
// cursor, the glyphs drawn at their cells; and Debian's VGA font as the game uses it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/common/console_font_file.h"
#include "backends/common/gzip_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/console_font.h"
#include "platform/internal/present.h"
#include "platform/text_screen.h"
#include "platform_test_support.h"

namespace {
using Bytes = std::vector<uint8_t>;

// A glyph easy to recognise: a frame with its top left pixel missing.
constexpr uint8_t Framed[16] = {0x7F, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,
                                0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
// A glyph of one horizontal line across the cell's eighth row.
constexpr uint8_t Rule[16] = {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};

// A 256-glyph PSF1 font of height 16 whose table puts 'A' on glyph 1 (the frame) and the
// replacement character on glyph 2 (the rule); glyph 65 is blank.
Bytes Psf1Fixture() {
    Bytes bytes = {0x36, 0x04, 0x02, 16};
    bytes.resize(4 + 256 * 16, 0);
    std::copy(Framed, Framed + 16, bytes.begin() + 4 + 1 * 16);
    std::copy(Rule, Rule + 16, bytes.begin() + 4 + 2 * 16);
    for (int glyph = 0; glyph < 256; ++glyph) {
        auto entry = [&](unsigned code) {
            bytes.push_back(static_cast<uint8_t>(code));
            bytes.push_back(static_cast<uint8_t>(code >> 8));
        };
        if (glyph == 1) entry('A');
        if (glyph == 2) entry(0xFFFD);
        if (glyph == 3) { // a sequence only: a cell never shows it
            entry(0xFFFE);
            entry('B');
            entry(0x0301);
        }
        entry(0xFFFF);
    }
    return bytes;
}

void Put32(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 3-glyph PSF2 font, 8 x 16: glyph 0 blank, 1 the frame for U+2500 (box drawing, code page
// 437's 0xC4, three bytes of UTF-8), 2 the rule for 'x' and, after a sequence, nothing else.
Bytes Psf2Fixture() {
    Bytes bytes = {0x72, 0xB5, 0x4A, 0x86};
    Put32(bytes, 0);  // version
    Put32(bytes, 32); // header size
    Put32(bytes, 1);  // has a Unicode table
    Put32(bytes, 3);  // glyphs
    Put32(bytes, 16); // bytes per glyph
    Put32(bytes, 16); // height
    Put32(bytes, 8);  // width
    bytes.resize(32 + 16, 0);
    bytes.insert(bytes.end(), Framed, Framed + 16);
    bytes.insert(bytes.end(), Rule, Rule + 16);
    for (const int b : {0x20, 0xFF, 0xE2, 0x94, 0x80, 0xFF, 0x78, 0xFE, 0x79, 0xCC, 0x81, 0xFF})
        bytes.push_back(static_cast<uint8_t>(b));
    return bytes;
}

ConsoleFont Parsed(const Bytes& bytes) {
    std::string error;
    std::optional<ConsoleFont> font = ParsePsf(bytes, &error);
    EXPECT_TRUE(font.has_value()) << error;
    return font.value_or(ConsoleFont{});
}

// The cell's pixels as rows of '#' (light grey) and '.' (black); '?' for any other colour.
std::vector<std::string> CellPixels(const std::vector<uint8_t>& picture, int column, int row) {
    std::vector<std::string> rows;
    for (int y = 0; y < 16; ++y) {
        std::string line;
        for (int x = 0; x < 8; ++x) {
            const uint8_t colour = picture[static_cast<std::size_t>(((row - 1) * 16 + y) * 640 +
                                                                    (column - 1) * 8 + x)];
            line += colour == 7 ? '#' : colour == 0 ? '.' : '?';
        }
        rows.push_back(line);
    }
    return rows;
}

const std::vector<std::string> FramedCell = {
    ".#######", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#",
    "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "########"};
const std::vector<std::string> RuleCell = {
    "........", "........", "........", "........", "........", "........", "........", "########",
    "........", "........", "........", "........", "........", "........", "........", "........"};
const std::vector<std::string> BlankCell(16, "........");

int Inked(const std::vector<uint8_t>& picture) {
    int count = 0;
    for (const uint8_t colour : picture) count += colour == 7 ? 1 : 0;
    return count;
}

TEST(ConsoleFont, Psf1GlyphsFollowTheUnicodeTable) {
    const ConsoleFont font = Parsed(Psf1Fixture());
    EXPECT_EQ(font.width_px, 8);
    EXPECT_EQ(font.height_px, 16);
    EXPECT_EQ(font.glyphCount, 256);
    TextScreen screen;
    screen.gotoXY(27, 12);
    screen.write("AB");
    const std::vector<uint8_t>& picture = screen.render(font);
    ASSERT_EQ(picture.size(), 640u * 400u);
    EXPECT_EQ(CellPixels(picture, 27, 12), FramedCell);
    // 'B' stands only in a sequence: it gets the replacement character's glyph.
    EXPECT_EQ(CellPixels(picture, 28, 12), RuleCell);
    EXPECT_EQ(CellPixels(picture, 26, 12), BlankCell);
    EXPECT_EQ(CellPixels(picture, 27, 11), BlankCell);
    EXPECT_EQ(Inked(picture), 43 + 8);
}

TEST(ConsoleFont, Psf2GlyphsFollowTheUnicodeTable) {
    const ConsoleFont font = Parsed(Psf2Fixture());
    EXPECT_EQ(font.glyphCount, 3);
    TextScreen screen;
    screen.gotoXY(1, 1);
    screen.write("\xC4x"); // code page 437's horizontal line, then 'x'
    screen.gotoXY(79, 25); // not the last cell: writing there would scroll the screen
    screen.write("y");     // in a sequence only, and no replacement character: blank
    const std::vector<uint8_t>& picture = screen.render(font);
    EXPECT_EQ(CellPixels(picture, 1, 1), FramedCell);
    EXPECT_EQ(CellPixels(picture, 2, 1), RuleCell);
    EXPECT_EQ(CellPixels(picture, 79, 25), BlankCell);
    EXPECT_EQ(Inked(picture), 43 + 8);
}

TEST(ConsoleFont, BadBytesAreRefusedWithAReason) {
    Bytes cutPsf1 = Psf1Fixture();
    cutPsf1.resize(4 + 100);
    Bytes cutTable = Psf1Fixture();
    cutTable.resize(cutTable.size() - 1);
    Bytes psf2WrongSize = Psf2Fixture();
    psf2WrongSize[20] = 15; // bytes per glyph no longer 16
    Bytes psf2Huge = Psf2Fixture();
    psf2Huge[19] = 0x7F; // two billion glyphs
    Bytes psf2CutTable = Psf2Fixture();
    psf2CutTable.pop_back();
    Bytes psf2BadUtf8 = Psf2Fixture();
    psf2BadUtf8[32 + 48 + 3] = 0x41; // the second byte of U+2500 broken
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a PSF console font"},
        {"gzip still", {0x1F, 0x8B, 8, 0}, "not a PSF console font"},
        {"PSF1 header only", {0x36, 0x04, 0x00}, "PSF1 header cut short"},
        {"PSF1 height 0", {0x36, 0x04, 0x00, 0}, "PSF1 glyph height 0"},
        {"PSF1 glyphs cut", cutPsf1, "PSF1 glyphs cut short"},
        {"PSF1 table cut", cutTable, "PSF1 Unicode table cut short"},
        {"PSF2 header cut", {0x72, 0xB5, 0x4A, 0x86, 0, 0}, "PSF2 header cut short"},
        {"PSF2 size mismatch", psf2WrongSize, "PSF2 glyph size disagrees with its bytes"},
        {"PSF2 too many glyphs", psf2Huge, "PSF2 glyph count out of range"},
        {"PSF2 table cut", psf2CutTable, "PSF2 Unicode table cut short"},
        {"PSF2 bad UTF-8", psf2BadUtf8, "PSF2 Unicode table is not UTF-8"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePsf(c.bytes, &error).has_value()) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

TEST(TextScreen, CursorLinesWrappingAndScrolling) {
    TextScreen screen;
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), 1);
    screen.gotoXY(27, 12);
    screen.writeLine("Thank you");
    EXPECT_EQ(screen.cell(27, 12), 'T');
    EXPECT_EQ(screen.cell(35, 12), 'u');
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), 13);

    screen.gotoXY(0, 5); // off the screen: the cursor stays
    screen.gotoXY(81, 5);
    screen.gotoXY(5, 26);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), 13);

    screen.gotoXY(79, 2);
    screen.write("abc"); // wraps after column 80
    EXPECT_EQ(screen.cell(79, 2), 'a');
    EXPECT_EQ(screen.cell(80, 2), 'b');
    EXPECT_EQ(screen.cell(1, 3), 'c');
    screen.write("\bd");
    EXPECT_EQ(screen.cell(1, 3), 'd');

    screen.gotoXY(1, 25);
    screen.writeLine("last"); // scrolls everything up one row
    EXPECT_EQ(screen.cell(1, 24), 'l');
    EXPECT_EQ(screen.cell(1, 25), ' ');
    EXPECT_EQ(screen.cell(27, 11), 'T');
    EXPECT_EQ(screen.cell(27, 12), ' ');
    EXPECT_EQ(screen.cursorRow(), 25);

    screen.clear();
    EXPECT_EQ(screen.cell(1, 24), ' ');
    EXPECT_EQ(screen.cursorRow(), 1);
}

TEST(TextScreen, SignOffWithDebiansVgaFont) {
    std::string error;
    const std::optional<ConsoleFont> font = LoadConsoleFontFile(StockConsoleFontPath, error);
    if (!font) GTEST_SKIP() << "Lat15-VGA16 (console-setup-linux): " << error;
    EXPECT_EQ(font->width_px, 8);
    EXPECT_EQ(font->height_px, 16);
    TextScreen screen;
    screen.gotoXY(27, 12);
    screen.writeLine("Thank you for playing KORVAL.");
    const std::vector<uint8_t>& picture = screen.render(*font);
    EXPECT_EQ(CellPixels(picture, 27, 12),
              (std::vector<std::string>{"........", "........", ".######.", ".######.", ".#.##.#.",
                                        "...##...", "...##...", "...##...", "...##...", "...##...",
                                        "...##...", "..####..", "........", "........", "........",
                                        "........"}));
    // 'K' of KORVAL, at column 27 + 22.
    EXPECT_EQ(CellPixels(picture, 49, 12),
              (std::vector<std::string>{"........", "........", "###..##.", ".##..##.", ".##..##.",
                                        ".##.##..", ".####...", ".####...", ".##.##..", ".##..##.",
                                        ".##..##.", "###..##.", "........", "........", "........",
                                        "........"}));
    EXPECT_EQ(Inked(picture), 797); // every glyph of the line, nothing elsewhere
    screen.clear();
    screen.write("\xC4"); // code page 437's horizontal line
    EXPECT_EQ(CellPixels(screen.render(*font), 1, 1), RuleCell);
}

TEST(GzipFile, ReadsCompressedAndPlainAndRefusesTheRest) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korval-gzip.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const auto plain = dir / "plain.psf";
    const auto packed = dir / "packed.psf.gz";
    const auto cut = dir / "cut.psf.gz";
    const Bytes font = Psf2Fixture();
    std::ofstream(plain, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<long>(font.size()));
    ASSERT_EQ(std::system(("gzip -c " + plain.string() + " > " + packed.string()).c_str()), 0);
    ASSERT_EQ(std::system(("head -c 40 " + packed.string() + " > " + cut.string()).c_str()), 0);

    std::string error;
    EXPECT_EQ(ReadGzipFile(packed.string(), 1 << 20, error), font) << error;
    EXPECT_EQ(ReadGzipFile(plain.string(), 1 << 20, error), font) << error;
    EXPECT_TRUE(LoadConsoleFontFile(packed.string(), error).has_value()) << error;

    EXPECT_FALSE(ReadGzipFile(packed.string(), 50, error).has_value());
    EXPECT_EQ(error, "larger than 50 bytes");
    EXPECT_FALSE(ReadGzipFile(cut.string(), 1 << 20, error).has_value());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadGzipFile((dir / "missing.gz").string(), 1 << 20, error).has_value());
    EXPECT_EQ(error, "No such file or directory");
    std::ofstream(dir / "empty.psf");
    EXPECT_FALSE(LoadConsoleFontFile((dir / "empty.psf").string(), error).has_value());
    EXPECT_EQ(error, "not a PSF console font");
    std::filesystem::remove_all(dir);
}

TEST(GzipFile, RefusesWhatIsNoRegularFileAtOnce) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korval-gzip.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string fifo = (dir / "fifo.psf.gz").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.psf.gz");
    const struct {
        const char* name;
        std::string path;
        bool stalledWriter; // a writer holds the FIFO open after the start of a gzip file
    } cases[] = {
        {"a FIFO without a writer", fifo, false},
        {"a FIFO whose writer stalls", fifo, true},
        {"a link to /dev/zero", (dir / "zero.psf.gz").string(), false},
        {"/dev/null", "/dev/null", false},
    };
    // Each read runs in a child process that an alarm ends, so one that would block fails the
    // test instead of holding it up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                alarm(20);
                if (c.stalledWriter) {
                    const int writer = open(c.path.c_str(), O_RDWR | O_NONBLOCK);
                    if (writer < 0 || write(writer, "\x1f\x8b", 2) != 2) std::exit(2);
                }
                std::string error;
                const bool read = LoadConsoleFontFile(c.path, error).has_value();
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(read ? 1 : 0);
            },
            testing::ExitedWithCode(0), "^not a regular file\n$");
    }
    std::filesystem::remove_all(dir);
}

// A headless backend and the last picture the platform showed on it.
struct Showing {
    Showing() {
        backend.setOnPresent([this](const Picture& picture) {
            shown.assign(picture.pixels, picture.pixels + picture.width * picture.height);
            width = picture.width;
            height = picture.height;
        });
    }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

    HeadlessBackend backend;
    std::vector<uint8_t> shown;
    int width = 0;
    int height = 0;
};

// The platform's font is process-wide: each test sets it and takes it away again.
struct ConsoleFontFor {
    explicit ConsoleFontFor(std::optional<ConsoleFont> font) { SetConsoleFont(std::move(font)); }
    ~ConsoleFontFor() { SetConsoleFont(std::nullopt); }
};

TEST(PlatformTextScreen, ShownAfterCloseGraphWithAConsoleFont) {
    ConsoleFontFor font(Parsed(Psf1Fixture()));
    Showing showing;
    auto scope = StartGraphics(showing.backend);
    SetFillStyle(SolidFill, Red);
    Bar(0, 0, 639, 479);
    CloseGraph();
    GotoXY(27, 12);
    testing::internal::CaptureStdout();
    WriteLine("A");
    // Standard output gets the bare line: no cursor codes.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "A\n");
    Delay(10); // the platform shows a changed picture before it sleeps
    EXPECT_EQ(showing.backend.screensClosed(), 0);
    ASSERT_EQ(showing.width, 640);
    ASSERT_EQ(showing.height, 400);
    EXPECT_EQ(CellPixels(showing.shown, 27, 12), FramedCell);
    EXPECT_EQ(Inked(showing.shown), 43); // the blank text screen, the red graphics gone
    const Picture shown = ShownPicture();
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 400);
    EXPECT_EQ(std::vector<uint8_t>(shown.pixels, shown.pixels + 640 * 400), showing.shown);

    // The graphics screen again.
    int driver = 3;
    int mode = 2;
    InitGraph(driver, mode, "");
    EXPECT_EQ(ShownPicture().height, 480);
    EXPECT_EQ(ShownPicture().pixels, FrameBuffer());
}

TEST(PlatformTextScreen, WithoutAConsoleFontTheScreenClosesAsBefore) {
    Showing showing;
    auto scope = StartGraphics(showing.backend);
    SetFillStyle(SolidFill, Red);
    Bar(0, 0, 639, 479);
    Delay(10);
    CloseGraph();
    EXPECT_EQ(showing.backend.screensClosed(), 1);
    GotoXY(27, 12);
    testing::internal::CaptureStdout();
    WriteLine("A");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "A\n");
    Delay(10);
    EXPECT_EQ(showing.height, 480); // nothing new shown
    EXPECT_EQ(ShownPicture().height, 480);
}
} // namespace
