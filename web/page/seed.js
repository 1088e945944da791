// The page's ?seed=N, read as korval-sim reads --seed: plain digits (no point, sign, exponent or
// blank) making a whole number from 0 to 4294967295. No page, so it runs in Node.

export const MaxSeed = 4294967295;

const PlainDigits = /^[0-9]+$/;

// The seed in a page's query string (location.search): { seed: null } without one, { seed }
// as the game's --seed takes it (its digits, "007" as "7"), or { refused } with the note for the
// player.
export function readSeed(search) {
  const given = new URLSearchParams(search).getAll('seed');
  if (given.length === 0) return { seed: null };
  if (given.length > 1) return { refused: refusal(given.join(', '), 'one seed only') };
  const text = given[0];
  // Compared as digits, never through a float: "0.99999999999999999" would round to 1.
  const digits = PlainDigits.test(text) ? text.replace(/^0+(?=.)/, '') : null;
  if (digits === null || digits.length > 10 || Number(digits) > MaxSeed)
    return { refused: refusal(text, digits === null ? 'not plain digits' : 'too large') };
  return { seed: digits };
}

function refusal(text, why = null) {
  const shown = JSON.stringify(text.length > 40 ? text.slice(0, 40) + '…' : text);
  return `The seed ${shown} is not valid${why ? ` (${why})` : ''}: ?seed= takes a whole number ` +
         `from 0 to ${MaxSeed} in plain digits, as korval-sim --seed does. No game was started; ` +
         'remove it for a random seed.';
}
