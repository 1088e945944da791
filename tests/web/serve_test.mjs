// The page's server against hostile requests: each answers at once with the right status, and the
// server goes on answering the next ones. Run: node --test tests/web/serve_test.mjs
import test from 'node:test';
import assert from 'node:assert';
import { spawn, execFileSync } from 'node:child_process';
import { request } from 'node:http';
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'serve.mjs');

// Starts the server on ROOT with extra arguments; resolves to { port, stop }.
function startServer(root, extra = []) {
  const child = spawn(process.execPath, [serveScript, root, '--port', '0', ...extra],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const line = text.match(/^http:\/\/localhost:(\d+)\/\n/m);
      if (line) resolve({ port: Number(line[1]), child, stop: () => child.kill('SIGTERM') });
    });
    child.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

// One raw request (the path is sent as written, never normalised); resolves to
// { status, allow, body }.
function fetchRaw(port, method, path) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, method, path, agent: false }, (reply) => {
      const chunks = [];
      reply.on('data', (chunk) => chunks.push(chunk));
      reply.on('end', () => resolve({
        status: reply.statusCode, allow: reply.headers.allow,
        body: Buffer.concat(chunks).toString(),
      }));
    });
    req.on('error', reject);
    req.end();
  });
}

const root = mkdtempSync(join(tmpdir(), 'korval-serve-'));
const outside = mkdtempSync(join(tmpdir(), 'korval-serve-out-'));
writeFileSync(join(root, 'index.html'), 'the page');
writeFileSync(join(root, 'vysl.txt'), 'the table');
mkdirSync(join(root, 'sub'));
writeFileSync(join(root, 'sub', 'index.html'), 'the sub page');
writeFileSync(join(outside, 'secret.txt'), 'secret');
symlinkSync(join(outside, 'secret.txt'), join(root, 'out'));
symlinkSync(outside, join(root, 'outdir'));
symlinkSync('/dev/zero', join(root, 'zero'));
symlinkSync('index.html', join(root, 'alias.html'));
symlinkSync('vysl.txt', join(root, 'table-alias'));
execFileSync('mkfifo', [join(root, 'fifo')]);

// [what, method, path, status, body (when it matters)]
const cases = [
  ['the page', 'GET', '/', 200, 'the page'],
  ['a file by name', 'GET', '/index.html', 200, 'the page'],
  ['a folder\'s page', 'GET', '/sub/', 200, 'the sub page'],
  ['HEAD gets no body', 'HEAD', '/index.html', 200, ''],
  ['a link inside the folder', 'GET', '/alias.html', 200, 'the page'],
  ['a missing file', 'GET', '/none.txt', 404],
  ['a folder without its slash', 'GET', '/sub', 404],
  ['a truncated escape', 'GET', '/%E0%A4%A', 400],
  ['a lone percent sign', 'GET', '/%', 400],
  ['a non-hex escape', 'GET', '/%zz', 400],
  ['an escaped NUL', 'GET', '/index.html%00', 400],
  ['a link to a file outside', 'GET', '/out', 404],
  ['a file through a link to a folder outside', 'GET', '/outdir/secret.txt', 404],
  ['a link to a device', 'GET', '/zero', 404],
  ['a FIFO', 'GET', '/fifo', 404],
  ['dot segments out of the folder', 'GET', '/../../../etc/passwd', 404],
  ['escaped dot segments', 'GET', '/%2e%2e/%2e%2e/etc/passwd', 404],
  ['escaped slashes and dots', 'GET', '/..%2f..%2f..%2fetc%2fpasswd', 404],
  ['the hidden file', 'GET', '/vysl.txt', 404],
  ['the hidden file behind an escaped slash', 'GET', '/%2fvysl.txt', 404],
  ['the hidden file behind a double slash', 'GET', '//vysl.txt', 404],
  ['the hidden file behind dot segments', 'GET', '/sub/../vysl.txt', 404],
  ['the hidden file behind escaped dots', 'GET', '/sub/%2e%2e/vysl.txt', 404],
  ['the hidden file through a link', 'GET', '/table-alias', 404],
  ['DELETE', 'DELETE', '/index.html', 405],
  ['PUT', 'PUT', '/index.html', 405],
  ['POST', 'POST', '/', 405],
  ['OPTIONS', 'OPTIONS', '/index.html', 405],
];

test('the server answers each request soundly and goes on', async (t) => {
  const server = await startServer(root, ['--hide', 'vysl.txt']);
  t.after(() => {
    server.stop();
    rmSync(root, { recursive: true, force: true });
    rmSync(outside, { recursive: true, force: true });
  });
  for (const [what, method, path, status, body] of cases) {
    const reply = await fetchRaw(server.port, method, path);
    assert.strictEqual(reply.status, status, `${what}: ${method} ${path}`);
    if (body !== undefined) assert.strictEqual(reply.body, body, `${what}: body`);
    if (status === 405) assert.strictEqual(reply.allow, 'GET, HEAD', `${what}: Allow`);
  }
  // FIFOs are never opened: many requests at once for one leave none waiting on a writer.
  const fifos = await Promise.all(Array.from({ length: 8 }, () =>
    fetchRaw(server.port, 'GET', '/fifo')));
  assert.deepStrictEqual(fifos.map((r) => r.status), Array(8).fill(404));
  // Devices inside the served folder are refused too.
  const dev = await startServer('/dev');
  t.after(() => dev.stop());
  for (const name of ['/zero', '/null', '/urandom']) {
    assert.strictEqual((await fetchRaw(dev.port, 'GET', name)).status, 404, `/dev${name}`);
  }
  // After all of that the server still serves.
  assert.strictEqual((await fetchRaw(server.port, 'GET', '/')).status, 200);
  assert.strictEqual(server.child.exitCode, null, 'the server is still running');
});
