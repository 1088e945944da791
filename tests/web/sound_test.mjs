// The tests' measure of a beeper sound (sound.mjs), in Node, on square waves made here: the
// verdict's sweep and buzz as the game plays them, and as a late timer on a busy machine
// stretches them.
import assert from 'node:assert/strict';
import test from 'node:test';
import { beeperSound } from './sound.mjs';

const Rate = 48000;

// Silence and square waves at 0.4, each part [from Hz, to Hz, seconds]; 0 Hz is silence.
function squareWave(parts) {
  const samples = [];
  let phase = 0;
  for (const [fromHz, toHz, seconds] of parts) {
    const count = Math.round(seconds * Rate);
    for (let i = 0; i < count; i++) {
      const hz = fromHz + ((toHz - fromHz) * i) / count;
      phase += hz / Rate;
      samples.push(hz === 0 ? 0 : phase % 1 < 0.5 ? 0.4 : -0.4);
    }
  }
  return Float32Array.from(samples);
}

test('a sweep and a buzz are measured at their ends, stretched or not', () => {
  const Cases = [
    ['the buzz', [[0, 0, 0.1], [50, 50, 0.15], [0, 0, 0.1]], 0.15, [50, 50]],
    ['the buzz stretched', [[0, 0, 0.1], [50, 50, 0.357], [0, 0, 0.1]], 0.357, [50, 50]],
    ['the sweep', [[0, 0, 0.05], [1600, 1000, 0.6], [0, 0, 0.05]], 0.6, [1585, 1015]],
    ['the sweep stretched', [[1600, 1000, 1.7]], 1.7, [1595, 1006]],
  ];
  for (const [name, parts, seconds, [startHz, endHz]] of Cases) {
    assert.deepEqual(beeperSound(squareWave(parts), Rate), { seconds, startHz, endHz, peak: 0.4 },
                     name);
  }
  assert.deepEqual(beeperSound(squareWave([[0, 0, 0.2]]), Rate),
                   { seconds: 0, startHz: 0, endHz: 0, peak: 0 }, 'silence');
});
