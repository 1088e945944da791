// Measures a beeper sound in rendered samples (-1 to 1): where it is loud, its frequency near
// the start and near the end (from rising zero crossings), and its peak.
const Loud = 0.05;

function frequencyHz(samples, from, to, rate) {
  let first = -1;
  let last = -1;
  let count = 0;
  for (let i = Math.max(from, 1); i < to; i++) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (first < 0) first = i;
      last = i;
      count++;
    }
  }
  return count >= 2 ? (count - 1) * rate / (last - first) : 0;
}

export function beeperSound(samples, rate) {
  let first = -1;
  let last = -1;
  let peak = 0;
  for (let i = 0; i < samples.length; i++) {
    const level = Math.abs(samples[i]);
    peak = Math.max(peak, level);
    if (level > Loud) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return { seconds: 0, startHz: 0, endHz: 0, peak };
  const length = last - first;
  // 30 ms at each end of a long sound, a short one over its halves; a window too short for two
  // rising crossings (a 50 Hz buzz stretched by a late timer) doubles until it has them.
  const half = Math.floor(length / 2);
  const atEnd = (from) => {
    for (let window = length > 0.3 * rate ? Math.round(0.03 * rate) : half;; window *= 2) {
      const span = Math.min(window, half);
      const hz = frequencyHz(samples, from(span), from(span) + span, rate);
      if (hz > 0 || span === half) return hz;
    }
  };
  return {
    seconds: Number((length / rate).toFixed(3)),
    startHz: Math.round(atEnd(() => first)),
    endHz: Math.round(atEnd((span) => last - span)),
    peak: Number(peak.toFixed(3)),
  };
}

// What the page handed its audio graph since korvalTest.captureAudio(), taken once a sound in it
// has been followed by three quarters of a second of quiet: the graph asks for its blocks as it
// plays, a little behind the game and further behind on a loaded machine, so the game's reaching
// its next read says nothing about how much of the sound has gone out. The quiet is longer than
// a held-up main thread leaves inside a sound through the script processor (a quarter second
// cut a sweep there once), and shorter than the verdict's second of silence after its sound.
// `target` is a page or a frame (or an engine's tab): anything with evaluate(fn). Returns
// { rate, path, starved, samples }.
const QuietAfterSound = 0.75; // seconds

export async function takeSound(target, limitMs = 120000) {
  const samples = [];
  let taken;
  const until = Date.now() + limitMs;
  for (;;) {
    // Taken and collected again in one turn of the page, so no block falls between.
    taken = await target.evaluate(() => {
      const { rate, path, starved, blocks } = korvalTest.takeAudio();
      korvalTest.captureAudio();
      return { rate, path, starved, samples: blocks.flatMap((b) => Array.from(b.samples)) };
    });
    for (const sample of taken.samples) samples.push(sample);
    if (taken.rate === 0) break;
    let last = samples.length - 1;
    while (last >= 0 && Math.abs(samples[last]) <= Loud) last--;
    if (last >= 0 && samples.length - 1 - last >= taken.rate * QuietAfterSound) break;
    if (Date.now() > until) {
      throw new Error(`no sound followed by ${QuietAfterSound} s of quiet reached the audio graph in ` +
                      `${limitMs / 1000} s (${samples.length} samples, loud up to ${last})`);
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  await target.evaluate(() => korvalTest.takeAudio());
  return { rate: taken.rate, path: taken.path, starved: taken.starved, samples };
}
