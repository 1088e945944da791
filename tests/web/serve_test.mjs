// The page's server against hostile requests: each answers at once with the right status, and the
// server goes on answering the next ones. Run: node --test tests/web/serve_test.mjs
import test from 'node:test';
import assert from 'node:assert';
import { spawn, execFileSync } from 'node:child_process';
import { request } from 'node:http';
import { closeSync, mkdtempSync, mkdirSync, openSync, readdirSync, readFileSync, rmSync,
         symlinkSync,
         truncateSync, writeFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'serve.mjs');

// Makes an empty file and returns its path.
function writeAndClose(path) {
  closeSync(openSync(path, 'w'));
  return path;
}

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
// { status, allow, body, headers }.
function fetchRaw(port, method, path) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, method, path, agent: false }, (reply) => {
      const chunks = [];
      reply.on('data', (chunk) => chunks.push(chunk));
      reply.on('end', () => resolve({
        status: reply.statusCode, allow: reply.headers.allow,
        body: Buffer.concat(chunks).toString(), headers: reply.headers,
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

// Runs the server to its end with the arguments; resolves to { code, err }.
function runServer(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [serveScript, ...args],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let err = '';
    child.stderr.on('data', (chunk) => { err += chunk; });
    // One that starts instead of refusing is stopped, and shows as no exit code.
    const line = (chunk) => { if (/^http:/.test(String(chunk))) child.kill('SIGKILL'); };
    child.stdout.on('data', line);
    child.on('exit', (code) => resolve({ code, err }));
  });
}

test('the server refuses bad arguments before it listens', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'korval-serve-args-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  writeFileSync(join(folder, 'index.html'), 'the page');
  const usage = /^usage: node serve\.mjs ROOT/m;
  // [what, arguments, exit code, what standard error says]
  const refusals = [
    ['an empty port', [folder, '--port', ''], 64, /bad port ''/],
    ['a blank port', [folder, '--port', ' '], 64, /bad port ' '/],
    ['a hexadecimal port', [folder, '--port', '0x1F41'], 64, /bad port '0x1F41'/],
    ['an exponent', [folder, '--port', '1e3'], 64, /bad port '1e3'/],
    ['a negative port', [folder, '--port', '-1'], 64, /bad port '-1'/],
    ['a port too high', [folder, '--port', '65536'], 64, /bad port '65536'/],
    ['a fractional port', [folder, '--port', '80.5'], 64, /bad port '80.5'/],
    ['no port value', [folder, '--port'], 64, /missing value for --port/],
    ['an unknown option', [folder, '--prot', '0'], 64, /unknown option --prot/],
    ['two folders', [folder, folder], 64, /one folder only/],
    ['no folder', ['--port', '0'], 64, /no folder to serve/],
    ['a file as the root', [join(folder, 'index.html'), '--port', '0'], 66, /is not a folder/],
    ['a missing root', [join(folder, 'none'), '--port', '0'], 66, /no such file or directory/],
  ];
  for (const [what, args, code, says] of refusals) {
    const run = await runServer(args);
    assert.strictEqual(run.code, code, `${what}: ${run.err}`);
    assert.match(run.err, says, what);
    if (code === 64) assert.match(run.err, usage, `${what}: the usage line`);
  }
  // A port already taken: one line naming the way out.
  const first = await startServer(folder);
  t.after(() => first.stop());
  const taken = await runServer([folder, '--port', String(first.port)]);
  assert.strictEqual(taken.code, 1, taken.err);
  assert.match(taken.err, new RegExp(`^serve\\.mjs: port ${first.port} on 127\\.0\\.0\\.1 is ` +
                                     'taken; .*--port N \\(\\./play\\.sh --web --port N\\)'));
  assert.strictEqual(taken.err.trim().split('\n').length, 1, 'one line');
});

// The server's resident memory in bytes.
function residentBytes(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/^VmRSS:\s+(\d+) kB/m)[1]) * 1024;
}

// Opens a GET and takes its first chunk only; resolves to { status, socket } once it came.
function stalledGet(port, path) {
  return new Promise((resolve, reject) => {
    const socket = connect({ host: '127.0.0.1', port }, () => {
      socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
    });
    socket.once('data', (chunk) => {
      socket.pause();
      resolve({ status: Number(String(chunk).split(' ')[1]), socket });
    });
    socket.on('error', reject);
  });
}

test('files are streamed: clients that stall hold little memory, and a huge file is served',
     async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'korval-serve-big-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const bigBytes = 64 * 1024 * 1024;
  const hugeBytes = 3 * 1024 * 1024 * 1024;
  truncateSync(writeAndClose(join(folder, 'big.wasm')), bigBytes); // sparse: no disk used
  truncateSync(writeAndClose(join(folder, 'huge.data')), hugeBytes);
  const server = await startServer(folder);
  t.after(() => server.stop());
  const before = residentBytes(server.child.pid);
  // Sixteen clients each ask for the 64 MB file and stop reading after the first chunk: read
  // whole, that would be 1 GB.
  const stalled = await Promise.all(Array.from({ length: 16 },
                                               () => stalledGet(server.port, '/big.wasm')));
  assert.deepStrictEqual(stalled.map((s) => s.status), Array(16).fill(200));
  const grown = residentBytes(server.child.pid) - before;
  assert.ok(grown < 48 * 1024 * 1024, `the server grew by ${grown} bytes`);
  for (const { socket } of stalled) socket.destroy();
  // The 3 GB file: its size in HEAD, and a GET that starts it.
  const head = await new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: server.port, method: 'HEAD',
                          path: '/huge.data', agent: false }, resolve);
    req.on('error', reject);
    req.end();
  });
  assert.strictEqual(head.statusCode, 200);
  assert.strictEqual(Number(head.headers['content-length']), hugeBytes);
  head.resume();
  const get = await stalledGet(server.port, '/huge.data');
  assert.strictEqual(get.status, 200);
  get.socket.destroy();
  // And the server goes on.
  assert.strictEqual((await fetchRaw(server.port, 'GET', '/big.wasm')).status, 200);
  assert.strictEqual(server.child.exitCode, null, 'the server is still running');
});

test('--isolated adds the isolating headers to every file, and only then', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'korval-serve-iso-'));
  writeFileSync(join(folder, 'index.html'), 'the page');
  const plain = await startServer(folder);
  const isolated = await startServer(folder, ['--isolated']);
  t.after(() => {
    plain.stop();
    isolated.stop();
    rmSync(folder, { recursive: true, force: true });
  });
  for (const [server, opener, embedder] of [[plain, undefined, undefined],
                                            [isolated, 'same-origin', 'require-corp']]) {
    const reply = await fetchRaw(server.port, 'GET', '/index.html');
    assert.strictEqual(reply.body, 'the page');
    assert.strictEqual(reply.headers['cross-origin-opener-policy'], opener);
    assert.strictEqual(reply.headers['cross-origin-embedder-policy'], embedder);
  }
});

// Hostile clients, each bounded in time: a link swapped while it is served, and sockets that
// stall to lock players out.
test('a link swapped in the folder while it is served never serves a byte from outside',
     async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'korval-serve-swap-'));
  const away = mkdtempSync(join(tmpdir(), 'korval-serve-away-'));
  writeFileSync(join(folder, 'plain.txt'), 'inside');
  writeFileSync(join(away, 'secret.txt'), 'SECRET');
  const server = await startServer(folder);
  // A hard link of the plain file, then a link to the outside one, renamed onto one name in a
  // loop, in a process of its own so the swaps race the server's checks.
  const swapper = spawn(process.execPath, ['-e', `
    const fs = require('node:fs');
    const [folder, secret] = process.argv.slice(1);
    const name = folder + '/swap.txt', hard = folder + '/.hard', soft = folder + '/.soft';
    const until = Date.now() + 90000; // never left running, whatever ends the test
    while (Date.now() < until) {
      try { fs.linkSync(folder + '/plain.txt', hard); fs.renameSync(hard, name); } catch {}
      try { fs.symlinkSync(secret, soft); fs.renameSync(soft, name); } catch {}
    }`, folder, join(away, 'secret.txt')], { stdio: 'ignore' });
  t.after(() => {
    swapper.kill('SIGKILL');
    server.stop();
    rmSync(folder, { recursive: true, force: true });
    rmSync(away, { recursive: true, force: true });
  });
  // Four seconds of requests, and on a loaded machine (the swapper slow to get going) until both
  // outcomes have been seen, for at most a minute.
  const answers = { inside: 0, refused: 0 };
  const started = Date.now();
  const raced = () => answers.inside > 0 && answers.refused > 0;
  while (Date.now() - started < 4000 || (!raced() && Date.now() - started < 60000)) {
    const replies = await Promise.all(Array.from({ length: 8 },
                                                 () => fetchRaw(server.port, 'GET', '/swap.txt')));
    for (const reply of replies) {
      assert.ok(!reply.body.includes('SECRET'), `${reply.status}: the outside file was served`);
      if (reply.status === 200) {
        assert.strictEqual(reply.body, 'inside');
        answers.inside++;
      } else {
        assert.strictEqual(reply.status, 404);
        answers.refused++;
      }
    }
  }
  assert.ok(answers.inside > 0 && answers.refused > 0, `the race ran: ${JSON.stringify(answers)}`);
});

// Connects and sends the request, if any, then never reads; resolves to the socket once it is
// connected (or closed).
function stalledSocket(port, text) {
  return new Promise((resolve) => {
    const socket = connect({ host: '127.0.0.1', port }, () => {
      if (text) socket.write(text);
      socket.pause();
      resolve(socket);
    });
    socket.on('error', () => resolve(socket));
  });
}

// How long a test waits for the server to have done what it must (it says so when it gives up).
const LetGoWaitMs = 240000;

test('stalled clients cannot lock players out, and are let go in time', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'korval-serve-stall-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  writeFileSync(join(folder, 'index.html'), 'the page');
  truncateSync(writeAndClose(join(folder, 'big.wasm')), 64 * 1024 * 1024);
  const server = await startServer(folder);
  t.after(() => server.stop());
  // 300 sockets: half ask for the large file and read nothing, half send nothing at all.
  const stalled = await Promise.all(Array.from({ length: 300 }, (_, i) => stalledSocket(
    server.port, i % 2 ? 'GET /big.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' : '')));
  const sockets = () => readdirSync(`/proc/${server.child.pid}/fd`).length;
  // A player's page still loads, at once.
  const started = Date.now();
  const page = await fetchRaw(server.port, 'GET', '/index.html');
  assert.strictEqual(page.status, 200);
  assert.strictEqual(page.body, 'the page');
  // Answered, not refused: a 503 would have come after the longest wait for a place (10 s). How
  // soon is a figure, not a check: a loaded machine may take its time.
  const answeredMs = Date.now() - started;
  t.diagnostic(`the page with 300 stalled sockets: answered after ${answeredMs} ms`);
  // A burst of 600 GETs: every one answered, none closed empty.
  const burst = await Promise.all(Array.from({ length: 600 },
    () => fetchRaw(server.port, 'GET', '/index.html').catch((err) => ({ status: err.code }))));
  const statuses = new Set(burst.map((reply) => reply.status));
  assert.ok([...statuses].every((status) => status === 200 || status === 503),
            `answers: ${[...statuses]}`);
  // The sockets that send nothing are let go within the time for headers; those that read
  // nothing of a file, within the time for a stalled body: the server's descriptors go back
  // below the stalled ones' number.
  // How long the stalled downloads take to fill the system's socket buffers (megabytes each)
  // before they stall depends on the machine's load (over 60 s at load 55 on 8 cores, the
  // server's one thread copying some hundreds of megabytes): waited for generously.
  while (sockets() > 100 && Date.now() - started < LetGoWaitMs) await sleep(250);
  assert.ok(sockets() <= 100, `the server still holds ${sockets()} descriptors (waited for at ` +
            `most 100) ${LetGoWaitMs / 1000} s after the stalled clients came`);
  t.diagnostic(`the stalled sockets let go after ${Date.now() - started} ms`);
  for (const socket of stalled) socket.destroy();
  assert.strictEqual(server.child.exitCode, null, 'the server is still running');
});


// A keep-alive connection that asks for the page each time ask() is called; answers counts the
// answers it has read, reset says the server reset it.
function keptConnection(port) {
  return new Promise((resolve) => {
    const kept = { answers: 0, reset: false, closed: false, socket: null };
    let text = '';
    kept.ask = () => kept.socket.write('GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
    kept.socket = connect({ host: '127.0.0.1', port }, () => resolve(kept));
    kept.socket.setEncoding('latin1');
    kept.socket.on('data', (chunk) => {
      text += chunk;
      kept.answers += text.split('the page').length - 1;
      text = text.slice(text.lastIndexOf('the page') + 1);
    });
    kept.socket.on('error', () => { kept.reset = true; });
    kept.socket.on('close', () => { kept.closed = true; });
  });
}

test('a request the server has not read yet is never taken for an idle client', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'korval-serve-held-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  writeFileSync(join(folder, 'index.html'), 'the page');
  // The server lets a connection go once it has been idle for the time for headers (5 s): on a
  // loaded machine the first of 256 answers can come that long before the last, and the cap is
  // then no longer full when the server is held. That set-up is tried once more; only a machine
  // that gives the server its time can pass it (named in HACKING).
  for (let attempt = 1; ; attempt++) {
    const server = await startServer(folder);
    t.after(() => {
      server.child.kill('SIGCONT');
      server.stop();
    });
    // Every place taken by a client that has had its page and keeps its connection.
    const kept = await Promise.all(Array.from({ length: 256 }, () => keptConnection(server.port)));
    for (const client of kept) client.ask();
    while (kept.some((client) => client.answers < 1 && !client.closed)) await sleep(20);
    // The server held up (a busy machine) for longer than a connection may idle at the cap; in
    // that time one more client comes, then every kept one asks again.
    process.kill(server.child.pid, 'SIGSTOP');
    const late = connect({ host: '127.0.0.1', port: server.port });
    late.on('error', () => {});
    await sleep(100);
    const letGo = kept.filter((client) => client.closed || client.reset).length;
    if (letGo > 0) {
      process.kill(server.child.pid, 'SIGCONT');
      late.destroy();
      for (const client of kept) client.socket.destroy();
      server.stop();
      const why = `${letGo} of the 256 kept clients were let go as idle before the server was ` +
                  `held (attempt ${attempt}): the machine is too loaded for this set-up`;
      t.diagnostic(why);
      assert.ok(attempt < 2, `can only pass on a machine that gives the server its time: ${why}`);
      continue;
    }
    for (const client of kept) client.ask();
    await sleep(1000);
    process.kill(server.child.pid, 'SIGCONT');
    // Every kept client answered, or its connection ended (which fails below); a loaded machine
    // takes its time over 256 answers.
    const until = Date.now() + LetGoWaitMs;
    while (kept.some((client) => client.answers < 2 && !client.reset && !client.closed)) {
      assert.ok(Date.now() < until, `kept clients still waiting for their second answer after ` +
                `${LetGoWaitMs / 1000} s: ${kept.filter((client) => client.answers < 2).length}`);
      await sleep(20);
    }
    late.destroy();
    for (const client of kept) client.socket.destroy();
    server.stop();
    assert.strictEqual(kept.filter((client) => client.reset).length, 0, 'kept clients reset');
    assert.strictEqual(kept.filter((client) => client.answers < 2).length, 0,
                       'kept clients left without their second answer');
    return;
  }
});

// A GET of path read at most rate bytes a second; resolves to { status, body, whole, ms }: body
// counts the bytes of the answer's body, whole says it came to its Content-Length.
function pacedGet(port, path, rate) {
  return new Promise((resolve) => {
    const started = Date.now();
    let head = Buffer.alloc(0);
    let status = 0;
    let size = -1;
    let body = 0;
    const socket = connect({ host: '127.0.0.1', port }, () => {
      socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
    });
    const pace = setInterval(() => {
      if (body <= rate * (Date.now() - started) / 1000) socket.resume();
    }, 20);
    socket.on('data', (chunk) => {
      if (size < 0) {
        head = Buffer.concat([head, chunk]);
        const end = head.indexOf('\r\n\r\n');
        if (end < 0) return;
        const text = String(head.subarray(0, end));
        status = Number(text.split(' ')[1]);
        size = Number(text.match(/^content-length: (\d+)/im)?.[1] ?? 0);
        body = head.length - end - 4;
      } else {
        body += chunk.length;
      }
      if (body > rate * (Date.now() - started) / 1000) socket.pause();
    });
    socket.on('error', () => {});
    socket.on('close', () => {
      clearInterval(pace);
      resolve({ status, body, whole: size >= 0 && body === size, ms: Date.now() - started });
    });
  });
}

// Sockets that connect and send nothing, each opened again as soon as the server lets it go,
// until stop().
function stalledCrowd(port, count) {
  let stopped = false;
  const open = new Set();
  const one = () => {
    if (stopped) return;
    const socket = connect({ host: '127.0.0.1', port });
    open.add(socket);
    socket.on('error', () => {});
    socket.on('close', () => {
      open.delete(socket);
      setImmediate(one);
    });
  };
  for (let i = 0; i < count; i++) one();
  return { stop: () => { stopped = true; for (const socket of open) socket.destroy(); } };
}

// Clients that take a file as slowly as they like are served to its end, and fresh clients get
// in past thousands of stalled sockets that come back as they are let go. Bounded: about 15 s.
test('slow readers are never cut as idle or stalled, and fresh clients get past a stalled crowd',
     async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'korval-serve-crowd-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  writeFileSync(join(folder, 'index.html'), 'the page');
  truncateSync(writeAndClose(join(folder, 'big.bin')), 20 * 1024 * 1024);
  truncateSync(writeAndClose(join(folder, 'mid.bin')), 3 * 1024 * 1024);
  const server = await startServer(folder);
  t.after(() => server.stop());
  const crowd = stalledCrowd(server.port, 3000);
  t.after(() => crowd.stop());
  // The downloads start once the crowd has taken every place.
  await sleep(500);
  const fast = pacedGet(server.port, '/big.bin', 2 * 1024 * 1024);
  const steady = pacedGet(server.port, '/mid.bin', 250 * 1024);
  // Ten fresh clients, one a second, while the downloads run.
  const fresh = [];
  for (let i = 0; i < 10; i++) {
    const started = Date.now();
    fresh.push(await fetchRaw(server.port, 'GET', '/index.html')
      .then((reply) => ({ status: reply.status, ms: Date.now() - started }))
      .catch((err) => ({ status: err.code, ms: Date.now() - started })));
    await sleep(1000);
  }
  const [big, mid] = await Promise.all([fast, steady]);
  crowd.stop();
  t.diagnostic(`fresh clients answered after ${fresh.map((reply) => reply.ms).join(', ')} ms; ` +
               `20 MB at 2 MB/s in ${big.ms} ms, 3 MB at 250 KB/s in ${mid.ms} ms`);
  assert.deepStrictEqual(fresh.map((reply) => reply.status), Array(10).fill(200),
                         'every fresh client is answered, none refused or reset');
  assert.ok(big.status === 200 && big.whole, `the 2 MB/s reader got ${big.body} bytes`);
  assert.ok(mid.status === 200 && mid.whole, `the 250 KB/s reader got ${mid.body} bytes`);
  assert.strictEqual(server.child.exitCode, null, 'the server is still running');
});
