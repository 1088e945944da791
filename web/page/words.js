// What the game shows, in words, for the page's one live region: from what the game declares as
// it waits (a screen of platform/wait_screen.h, its value and the score), never from its
// pixels. No page here, so the table runs in Node (tests/web/words_test.mjs).

// The screens as the game numbers them (WaitScreen).
export const Screens = Object.freeze({
  None: 0, Title: 1, Instructions: 2, Gauge: 3, Round: 4, Paused: 5, Choice: 6, Verdict: 7,
  Menu: 8,
});

// The after-round menu's lines as the game draws them, src/flow/menu_lines.def. The page's build
// writes the file's text in place of the null below (write-key-table.cmake); in Node it is read
// from the source tree.
const MenuLinesDef = null /* @MENU_LINES_DEF@ */;
const menuLinesText = MenuLinesDef ?? (await import('node:fs')).readFileSync(
  new URL('../../src/flow/menu_lines.def', import.meta.url), 'utf8');
const MenuLines = [...menuLinesText.matchAll(/^MENU_LINE\("(.*)"\)\s*$/gm)].map((m) => m[1]);

const Instructions = 'How to play: the computer shows you three shells, one with a white mark ' +
  'inside, turns them back and shuffles them. Follow the marked shell, then point at it with the ' +
  'arrow, moved by Left and Right, and press Enter. Next you set the speed, 1 to 10, with Up and ' +
  'Down. Press Enter to go on.';

// The words for what the game shows; null for nothing to say.
export function screenWords(screen, value, won, lost) {
  switch (screen) {
    case Screens.Title: return 'KORVAL. Press a key.';
    case Screens.Instructions: return Instructions;
    case Screens.Gauge: return `Speed ${value} of 10`;
    case Screens.Round: return 'The shells are shuffling';
    case Screens.Paused: return 'Game paused: press any key';
    case Screens.Choice: return `Choose a shell: the arrow is under shell ${value} of 3`;
    case Screens.Verdict: return `You ${value ? 'won' : 'lost'}. Won ${won}, lost ${lost}`;
    case Screens.Menu:
      return MenuLines[value] !== undefined ? `${MenuLines[value]}, ${value + 1} of 3` : null;
    default: return null;
  }
}
