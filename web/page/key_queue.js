// The key codes the game has not taken yet, first in first out. The game takes them a chunk at
// a time; a head index walks the list, so taking costs as much as the codes taken, however many
// wait behind them. The taken part is cut off only once it outgrows the rest, which keeps that
// copy to less than the codes taken since the last one.

// More codes than anyone types between two reads of the game: only a script floods like this.
// A press that would go past it is dropped whole (an arrow's two codes never part), as a PC's
// full keyboard buffer drops keys; the game reads the rest as before.
export const MaxPendingCodes = 65536;

// Cut the taken part off once it is this long and longer than the rest.
const CutAfterCodes = 4096;

export function makeKeyQueue(maxPending = MaxPendingCodes) {
  let codes = [];
  let head = 0; // codes[head] is the next to take
  return {
    // Codes waiting.
    get length() { return codes.length - head; },
    // Adds a press's codes; false when they would not fit, and then none of them is added.
    push(more) {
      if (codes.length - head + more.length > maxPending) return false;
      for (const code of more) codes.push(code);
      return true;
    },
    // Takes up to capacity codes, oldest first.
    take(capacity) {
      const end = Math.min(codes.length, head + Math.max(0, capacity));
      const taken = codes.slice(head, end);
      head = end;
      if (head === codes.length) {
        codes = [];
        head = 0;
      } else if (head >= CutAfterCodes && head * 2 >= codes.length) {
        codes = codes.slice(head);
        head = 0;
      }
      return taken;
    },
    clear() {
      codes = [];
      head = 0;
    },
  };
}
