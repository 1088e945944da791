// What a flood of small requests costs a large download from the page's server (web/serve.mjs):
// the download alone, then beside clients that ask for missing files without pause.
// Run: node bench/serve-flood.mjs [MEGABYTES] [FLOODERS] [SERVER]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, truncateSync, closeSync, openSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const megabytes = Number(process.argv[2] ?? 300);
const flooders = Number(process.argv[3] ?? 32);
const serveScript = process.argv[4] ??
  join(dirname(fileURLToPath(import.meta.url)), '..', 'web', 'serve.mjs');

const folder = mkdtempSync(join(tmpdir(), 'korval-serve-flood-'));
closeSync(openSync(join(folder, 'big.bin'), 'w'));
truncateSync(join(folder, 'big.bin'), megabytes * 1024 * 1024);
const child = spawn(process.execPath, [serveScript, folder, '--port', '0'],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve) => {
  child.stdout.on('data', (chunk) => {
    const line = String(chunk).match(/localhost:(\d+)/);
    if (line) resolve(Number(line[1]));
  });
});

// The whole file read as fast as it comes; resolves to its milliseconds.
function download() {
  return new Promise((resolve) => {
    const started = performance.now();
    const socket = connect({ host: '127.0.0.1', port }, () => socket.write(
      'GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n'));
    socket.on('data', () => {});
    socket.on('close', () => resolve(performance.now() - started));
  });
}

// One client asking for a missing file again and again until stopped; counts the answers.
function flood(state) {
  const again = () => {
    if (state.stopped) return;
    const req = request({ host: '127.0.0.1', port, path: '/none.txt', agent: false }, (reply) => {
      reply.resume();
      reply.on('end', () => { state.answers++; again(); });
    });
    req.on('error', again);
    req.end();
  };
  again();
}

const alone = await download();
const state = { stopped: false, answers: 0 };
for (let i = 0; i < flooders; i++) flood(state);
const beside = await download();
state.stopped = true;
console.log(`${megabytes} MB alone: ${(alone / 1000).toFixed(1)} s; beside ${flooders} clients ` +
            `asking for a missing file: ${(beside / 1000).toFixed(1)} s ` +
            `(${(100 * (beside / alone - 1)).toFixed(0)} % more), ${state.answers} 404s answered ` +
            `(${(state.answers / (beside / 1000)).toFixed(0)} a second)`);
child.kill('SIGTERM');
rmSync(folder, { recursive: true, force: true });
