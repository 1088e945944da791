// A static file server for the page: node web/serve.mjs ROOT [--port N] [--hide NAME]... [--isolated]
// Prints "http://localhost:PORT/" once it listens; --port 0 takes a free port. --hide answers
// 404 for a file as if it were not there (the tests' missing vysl.txt). --isolated sends the
// headers that isolate the page from other origins, as a host may, which gives it a clock
// precise to some microseconds in every engine (the figures' measurements).
// It answers GET and HEAD with regular files whose real path lies inside ROOT, and nothing else:
// no links out of the folder, no devices or FIFOs (never opened, so a request never hangs).
// What is served is checked on the open file, so a name swapped for a link meanwhile serves
// nothing from outside. Files are streamed as the client takes them, so memory stays small
// whatever the clients do and whatever the files' size; clients that send or take nothing are
// let go. One that comes when every place is taken waits, its request read, until the longest
// idle connection without a request in progress goes; one being answered is never taken.
import { createServer } from 'node:http';
import { createServer as createGate } from 'node:net';
import { constants } from 'node:fs';
import { open, readlink, realpath, stat } from 'node:fs/promises';
import { extname, posix, relative, resolve, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
// Read ahead per response (one piece: a flood of small requests gets one turn each, and so does
// each piece of a download), and connections at once: together they bound the memory held for
// clients that do not read.
const ReadAheadBytes = 64 * 1024;
const MostConnections = 256;
// A connection must send a request's headers within HeadersMs of its start or of its last
// answer, and take some of a file every StallMs; one past the cap waits for a place, its request
// read and held, at most WaitMs, then is answered 503 (one that sends no whole request in
// HeadersMs is let go). At the cap, the connection idle longest without a request in progress
// gives way to a waiting request once it has been idle EvictMs.
const HeadersMs = 5000;
const StallMs = 10000;
const WaitMs = 10000;
const EvictMs = 500;
const SweepMs = 100;
const MostWaiting = 1024;
const HeadBytes = 16 * 1024;
// The headers of --isolated.
const Isolation = { 'Cross-Origin-Opener-Policy': 'same-origin',
                    'Cross-Origin-Embedder-Policy': 'require-corp' };

const Usage = 'usage: node serve.mjs ROOT [--port N] [--hide NAME]... [--isolated]';
function usageError(message) {
  console.error(`serve.mjs: ${message}`);
  console.error(Usage);
  process.exit(64);
}

const args = process.argv.slice(2);
let root = null;
let port = 8000;
const hidden = new Set();
let isolated = false;
for (let i = 0; i < args.length; i++) {
  const arg = args[i];
  if (arg === '--isolated') {
    isolated = true;
  } else if (arg === '--port' || arg === '--hide') {
    if (i + 1 >= args.length) usageError(`missing value for ${arg}`);
    const value = args[++i];
    if (arg === '--hide') {
      hidden.add(posix.normalize(`/${value}`));
    } else {
      // Plain decimal digits only: Number() would take '', ' ', '0x1F41' and '1e3'.
      if (!/^[0-9]{1,5}$/.test(value) || Number(value) > 65535) {
        usageError(`bad port '${value}' (0 to 65535; 0 takes a free one)`);
      }
      port = Number(value);
    }
  } else if (arg.startsWith('-')) {
    usageError(`unknown option ${arg}`);
  } else if (root !== null) {
    usageError(`one folder only, not ${root} and ${arg}`);
  } else {
    root = arg;
  }
}
if (root === null) usageError('no folder to serve');
try {
  root = await realpath(resolve(root));
} catch (err) {
  console.error(`serve.mjs: ${err.message}`);
  process.exit(66);
}
if (!(await stat(root)).isDirectory()) {
  console.error(`serve.mjs: ${root} is not a folder`);
  process.exit(66);
}

// The request's path, decoded and normalised ("/a/../b" and "/%2fb" are "/b"); null when it
// cannot be decoded.
function requestPath(url) {
  let path;
  try {
    const parsed = url.startsWith('/') ? new URL(`http://localhost${url}`) : new URL(url);
    path = decodeURIComponent(parsed.pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  return posix.normalize(`/${path}`);
}

// "/a/b" for a real path inside the root, null for one outside it.
function insideRoot(real) {
  const rel = relative(root, real);
  if (rel === '' || rel.startsWith(`..${sep}`) || rel === '..' || resolve(root, rel) !== real) {
    return null;
  }
  return `/${rel.split(sep).join('/')}`;
}

// The open file and its size, or null when it is hidden, outside the root or not a regular
// file. The caller closes it.
async function openServed(path) {
  if (hidden.has(path)) return null;
  let real;
  try {
    real = await realpath(resolve(root, `.${path}`));
  } catch {
    return null;
  }
  const served = insideRoot(real);
  if (served === null || hidden.has(served)) return null;
  // The type is checked before opening (a FIFO would block the open) and again on the open
  // file, which O_NONBLOCK keeps from blocking if the name was swapped in between. A link
  // swapped in for the last name is not followed, and the open file's own path must still lie
  // inside the root: a folder swapped higher up cannot lead out either.
  try {
    if (!(await stat(real)).isFile()) return null;
  } catch {
    return null;
  }
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
  } catch (err) {
    if (err.code === 'ELOOP' || err.code === 'ENOENT') return null;
    throw err;
  }
  try {
    const opened = insideRoot(await readlink(`/proc/self/fd/${handle.fd}`));
    const info = await handle.stat();
    if (opened !== null && !hidden.has(opened) && info.isFile()) return { handle, size: info.size };
  } catch (err) {
    await handle.close();
    throw err;
  }
  await handle.close();
  return null;
}

// Every connection served, with when it last moved (a request, bytes the client took, an answer
// finished) and whether a request is in progress; the connections waiting for a place.
const connections = new Map();
const waiting = [];
// A connection is idle only as far as the server has looked at it: up to the sweep before the
// last one (SweepMs apart), with all that came in read in between. A server held up (a busy
// machine) has not looked, and a request that waits to be read is not idleness: the
// connection's reset would lose it.
let lookedAt = Date.now();
let sweptAt = lookedAt;

function moved(socket, busy) {
  const connection = connections.get(socket);
  if (connection === undefined) return;
  connection.at = Date.now();
  if (busy !== undefined) connection.busy = busy;
}

function serve(socket, head = null) {
  connections.set(socket, { at: Date.now(), busy: false });
  socket.once('close', () => {
    connections.delete(socket);
    admitWaiting();
  });
  // What the gate read while the connection waited goes back in front of the rest.
  if (head !== null) socket.unshift(head);
  server.emit('connection', socket);
  socket.resume();
}

// At the cap: the connection idle longest goes, if it has been idle EvictMs and has no request
// in progress. One that is being answered is never taken: it goes only if its client takes
// nothing for StallMs.
function evictIdle() {
  let oldest = null;
  for (const [socket, connection] of connections) {
    if (connection.busy) continue;
    if (oldest === null || connection.at < oldest[1].at) oldest = [socket, connection];
  }
  if (oldest === null || lookedAt - oldest[1].at < EvictMs) return false;
  connections.delete(oldest[0]);
  oldest[0].destroy();
  return true;
}

function refuse(socket) {
  socket.end('HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\n' +
             'Connection: close\r\n\r\n');
  socket.destroySoon();
}

// Takes a waiting connection off the list and stops reading it for the gate.
function unwait(entry) {
  waiting.splice(waiting.indexOf(entry), 1);
  entry.socket.off('data', entry.onData);
  entry.socket.pause();
}

// Only a waiting connection that has sent a whole request head gets a place, the first come
// first: one that sends nothing never takes a place from one that asks.
function admitWaiting() {
  for (;;) {
    const entry = waiting.find((candidate) => candidate.ready);
    if (entry === undefined || (connections.size >= MostConnections && !evictIdle())) return;
    unwait(entry);
    if (!entry.socket.destroyed) serve(entry.socket, Buffer.concat(entry.chunks));
  }
}

// A connection that finds no place waits, its request read and held (at most HeadBytes), until a
// place is free. When the list is full, the one waiting longest without a whole request gives
// way; only a list full of requests answers 503.
function wait(socket) {
  if (waiting.length >= MostWaiting) {
    const silent = waiting.find((candidate) => !candidate.ready);
    if (silent === undefined) {
      refuse(socket);
      return;
    }
    unwait(silent);
    silent.socket.destroy();
  }
  const entry = { socket, since: Date.now(), chunks: [], bytes: 0, ready: false };
  entry.onData = (chunk) => {
    entry.chunks.push(chunk);
    entry.bytes += chunk.length;
    if (Buffer.concat(entry.chunks).includes('\r\n\r\n')) {
      entry.ready = true;
      entry.socket.pause();
      admitWaiting();
    } else if (entry.bytes > HeadBytes) {
      unwait(entry);
      entry.socket.destroy();
    }
  };
  waiting.push(entry);
  socket.on('data', entry.onData);
  socket.resume();
}

// New connections arrive here unread, and are served while there is a place. At the cap one
// waits: a place is made for it only once its request is whole (admitWaiting), so a connection
// that sends nothing never costs another its place.
const gate = createGate({ pauseOnConnect: true }, (socket) => {
  socket.on('error', () => socket.destroy());
  if (!waiting.some((entry) => entry.ready) && connections.size < MostConnections) {
    serve(socket);
  } else {
    wait(socket);
  }
});

// Connections that send or take nothing in time are let go; waiting ones get a place, or after
// WaitMs a 503 (a whole request) or nothing (no request in HeadersMs).
setInterval(() => {
  const now = Date.now();
  lookedAt = sweptAt;
  sweptAt = now;
  for (const [socket, connection] of connections) {
    if (lookedAt - connection.at > (connection.busy ? StallMs : HeadersMs)) socket.destroy();
  }
  admitWaiting();
  for (const entry of [...waiting]) {
    if (entry.ready && now - entry.since > WaitMs) {
      unwait(entry);
      refuse(entry.socket);
    } else if (!entry.ready && now - entry.since > HeadersMs) {
      unwait(entry);
      entry.socket.destroy();
    }
  }
}, SweepMs).unref();

// Requests still looking for their file. A body about to send its next piece waits for those
// in flight then, never for ones that come later: a new request is answered at once however
// many large files are going out, and a flood of requests holds a file back by one round of
// opening per piece at most.
const openings = new Set();

function openTracked(path) {
  const opening = openServed(path);
  const settled = opening.then(() => {}, () => {});
  openings.add(settled);
  settled.then(() => openings.delete(settled));
  return opening;
}

function drainedOrClosed(reply) {
  return new Promise((resolve) => {
    const done = () => {
      reply.off('drain', done);
      reply.off('close', done);
      resolve();
    };
    reply.on('drain', done);
    reply.on('close', done);
  });
}

// The file goes out as the client takes it, ReadAheadBytes at a time, and exactly the size
// announced: one that shrinks meanwhile cuts the answer. The handle closes however it ends.
async function sendBody({ handle, size }, reply, path) {
  let at = 0;
  try {
    while (at < size && !reply.destroyed) {
      if (openings.size > 0) await Promise.all([...openings]);
      const chunk = Buffer.allocUnsafe(Math.min(ReadAheadBytes, size - at));
      const { bytesRead } = await handle.read(chunk, 0, chunk.length, at);
      if (bytesRead === 0) break;
      at += bytesRead;
      // Moved when the piece has left for the client: a slow reader that takes bytes moves.
      const socket = reply.socket;
      if (!reply.write(chunk.subarray(0, bytesRead), () => moved(socket))) {
        await drainedOrClosed(reply);
      }
    }
  } catch (err) {
    console.error(`serve.mjs: ${path}: ${err.message}`);
  } finally {
    await handle.close();
  }
  if (at === size) reply.end();
  else reply.destroy();
}

const server = createServer({ keepAliveTimeout: HeadersMs }, async (request, reply) => {
  moved(request.socket, true);
  reply.on('close', () => moved(request.socket, false));
  try {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      reply.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const path = requestPath(request.url);
    if (path === null) {
      reply.writeHead(400).end();
      return;
    }
    const file = await openTracked(path);
    if (file === null) {
      reply.writeHead(404).end();
      return;
    }
    reply.writeHead(200, {
      'Content-Type': Types[extname(path)] || 'application/octet-stream',
      'Content-Length': file.size,
      'Cache-Control': 'no-cache',
      ...(isolated ? Isolation : {}),
    });
    if (request.method === 'HEAD') {
      await file.handle.close();
      reply.end();
      return;
    }
    sendBody(file, reply, path);
  } catch (err) {
    // Whatever one request does, the server goes on.
    console.error(`serve.mjs: ${err.message}`);
    if (!reply.headersSent) reply.writeHead(500);
    reply.end();
  }
});
gate.on('error', (err) => {
  if (err.code === 'EADDRINUSE') {
    console.error(`serve.mjs: port ${port} on 127.0.0.1 is taken; serve on another with ` +
                  '--port N (./play.sh --web --port N), or 0 for a free one');
  } else {
    console.error(`serve.mjs: ${err.message}`);
  }
  process.exit(1);
});
gate.listen(port, '127.0.0.1', () => {
  console.log(`http://localhost:${gate.address().port}/`);
});
// Ctrl+C ends at once; a browser's open keep-alive connections do not hold it up.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
