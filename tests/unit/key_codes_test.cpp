// The one key table against the convention written out by hand: every key, its name and its
// codes, and the names the game's code uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/key_convention.h"
#include "platform/key_codes.h"

namespace {

// A nonzero character is the whole sequence; otherwise the sequence is a 0 followed by the scan
// code, so character 0 marks a scan-code key.
std::vector<uint8_t> CodesOf(const GameKey& key) {
    if (key.character != 0) return {key.character};
    return {0, key.scan};
}

TEST(KeyCodes, TheTableIsTheConventionRowForRow) {
    const KeyConvention& convention = TheKeyConvention();
    // An assertion, since the loop below uses one index for both tables.
    ASSERT_EQ(std::size(GameKeys), convention.size());
    for (std::size_t i = 0; i < convention.size(); ++i) {
        const GameKey& key = GameKeys[i];
        EXPECT_EQ(key.name, convention[i].first) << "row " << i + 1;
        EXPECT_EQ(CodesOf(key), convention[i].second) << convention[i].first;
        // CodesOf looks at the character first, so a scan code set beside it would go unnoticed in
        // the comparison above.
        EXPECT_TRUE(key.character == 0 || key.scan == 0) << convention[i].first;
        // Compares addresses, so two rows sharing a name would fail here: one lookup cannot return
        // both.
        EXPECT_EQ(FindGameKey(convention[i].first), &key) << convention[i].first;
    }
    // Lookup is case-sensitive, and an unknown name gives null.
    EXPECT_EQ(FindGameKey("enter"), nullptr);
    EXPECT_EQ(FindGameKey("F11"), nullptr);
}

TEST(KeyCodes, TheGamesNamesGiveTheConventionsCodes) {
    const struct {
        const char* name;
        int code;
    } named[] = {
        {"Backspace", KeyBackspace},
        {"Tab", KeyTab},
        {"Enter", KeyEnter},
        {"Esc", KeyEsc},
        {"Space", KeySpace},
        {"BackTab", ScanBackTab},
        {"Home", ScanHome},
        {"Up", ScanUp},
        {"PgUp", ScanPgUp},
        {"Left", ScanLeft},
        {"Right", ScanRight},
        {"End", ScanEnd},
        {"Down", ScanDown},
        {"PgDn", ScanPgDn},
        {"Insert", ScanInsert},
        {"Delete", ScanDelete},
        {"F1", ScanF1},
        {"F10", ScanF10},
    };
    for (const auto& n : named) {
        // The last code is the character of a one-code key and the scan code of a two-code key, so
        // one comparison serves both kinds.
        EXPECT_EQ(ConventionCodes(n.name).back(), n.code) << n.name;
    }
}

} // namespace
