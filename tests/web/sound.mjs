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
  // 30 ms at each end of a long sound; a short one is measured over its halves.
  const window = length > 0.3 * rate ? Math.round(0.03 * rate) : Math.floor(length / 2);
  return {
    seconds: Number((length / rate).toFixed(3)),
    startHz: Math.round(frequencyHz(samples, first, first + window, rate)),
    endHz: Math.round(frequencyHz(samples, last - window, last, rate)),
    peak: Number(peak.toFixed(3)),
  };
}
