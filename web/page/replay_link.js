// A replay in a link: deflated (raw) and written in base64url into the address's fragment,
// which the browser never sends to a server. Read back with a limit, so a link cannot unpack
// into more than the game reads. No page: Node runs it.

export const LinkPrefix = '#replay=';
// The largest replay the game reads (LargestReplayBytes in src/backends/common/replay.h).
export const LargestReplay = 16 << 20;

async function streamBytes(stream, limit) {
  const reader = stream.getReader();
  const parts = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.length;
    if (total > limit) {
      await reader.cancel().catch(() => {});
      return null;
    }
    parts.push(value);
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

function toBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) return null;
  try {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

// The link to the page at base (its address without a fragment) that plays the replay.
export async function replayLink(bytes, base) {
  const packed = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return base + LinkPrefix + toBase64Url(await streamBytes(packed, Infinity));
}

// The replay in a fragment ("#replay=..."): { bytes }, { refused: why }, or null when the
// fragment holds none.
export async function replayFromFragment(fragment) {
  if (!fragment.startsWith(LinkPrefix)) return null;
  const packed = fromBase64Url(fragment.slice(LinkPrefix.length));
  const damaged = { refused: 'The replay link is damaged: no replay is played.' };
  if (!packed || packed.length === 0) return damaged;
  try {
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const bytes = await streamBytes(stream, LargestReplay);
    if (!bytes) return { refused: 'The replay link unpacks to more than 16 MiB: no replay is played.' };
    return { bytes };
  } catch {
    return damaged;
  }
}
