// The replay link (web/page/replay_link.js): a replay packed into a fragment unpacks to the
// same bytes; a damaged fragment or one that unpacks past the game's limit is refused.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';
import { LinkPrefix, replayFromFragment, replayLink } from '../../web/page/replay_link.js';

const replays = path.join(path.dirname(fileURLToPath(import.meta.url)), '../data/replays');

test('a recorded game goes into a short link and comes back the same', async () => {
  for (const name of ['won', 'speed-change', 'quit-mid-shuffle']) {
    const bytes = new Uint8Array(readFileSync(path.join(replays, `${name}.korval-replay`)));
    const link = await replayLink(bytes, 'https://example.org/korval/');
    assert.ok(link.startsWith('https://example.org/korval/' + LinkPrefix), link);
    assert.match(link.slice(link.indexOf('#') + LinkPrefix.length), /^[A-Za-z0-9_-]+$/);
    assert.ok(link.length < 1000, `${name}: ${link.length} characters`);
    const back = await replayFromFragment(link.slice(link.indexOf('#')));
    assert.deepEqual(back, { bytes });
  }
});

test('fragments that are no replay link, damaged, or too large', async () => {
  assert.equal(await replayFromFragment(''), null);
  assert.equal(await replayFromFragment('#seed=3'), null);
  const damaged = { refused: 'The replay link is damaged: no replay is played.' };
  for (const fragment of [LinkPrefix, LinkPrefix + 'not base64!', LinkPrefix + 'AAAA',
                          LinkPrefix + '____'])
    assert.deepEqual(await replayFromFragment(fragment), damaged, fragment);
  // 17 MiB of zeros pack into a few KB: refused without unpacking them all.
  const huge = await replayLink(new Uint8Array(17 << 20), '');
  assert.ok(huge.length < 100000);
  assert.deepEqual(await replayFromFragment(huge),
                   { refused: 'The replay link unpacks to more than 16 MiB: no replay is played.' });
});
