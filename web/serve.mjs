// A static file server for the page: node web/serve.mjs ROOT [--port N] [--hide NAME]... [--isolated]
// Prints "http://localhost:PORT/" once it listens; --port 0 takes a free port. --hide answers
// 404 for a file as if it were not there (the tests' missing vysl.txt). --isolated sends the
// headers that isolate the page from other origins, as a host may, which gives it a clock
// precise to some microseconds in every engine (the figures' measurements).
// It answers GET and HEAD with regular files whose real path lies inside ROOT, and nothing else:
// no links out of the folder, no devices or FIFOs (never opened, so a request never hangs).
// Files are streamed as the client takes them, so memory stays small whatever the clients do
// and whatever the files' size.
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { extname, posix, relative, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
// Read ahead per response, and connections at once: together they bound the memory held for
// clients that do not read.
const ReadAheadBytes = 16 * 1024;
const MostConnections = 256;
// The headers of --isolated.
const Isolation = { 'Cross-Origin-Opener-Policy': 'same-origin',
                    'Cross-Origin-Embedder-Policy': 'require-corp' };
// A client that takes nothing for this long is let go.
const IdleMs = 120000;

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
  // file, which O_NONBLOCK keeps from blocking if the name was swapped in between.
  try {
    if (!(await stat(real)).isFile()) return null;
  } catch {
    return null;
  }
  const handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK);
  try {
    const info = await handle.stat();
    if (info.isFile()) return { handle, size: info.size };
  } catch (err) {
    await handle.close();
    throw err;
  }
  await handle.close();
  return null;
}

const server = createServer(async (request, reply) => {
  reply.setTimeout(IdleMs, () => reply.destroy());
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
    const file = await openServed(path);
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
    // The file goes out as the client takes it; the handle closes however the response ends.
    const body = file.handle.createReadStream({ highWaterMark: ReadAheadBytes, autoClose: true });
    pipeline(body, reply, (err) => {
      if (err && err.code !== 'ERR_STREAM_PREMATURE_CLOSE') {
        console.error(`serve.mjs: ${path}: ${err.message}`);
      }
    });
  } catch (err) {
    // Whatever one request does, the server goes on.
    console.error(`serve.mjs: ${err.message}`);
    if (!reply.headersSent) reply.writeHead(500);
    reply.end();
  }
});
server.maxConnections = MostConnections;
server.on('error', (err) => {
  if (err.code === 'EADDRINUSE') {
    console.error(`serve.mjs: port ${port} on 127.0.0.1 is taken; serve on another with ` +
                  '--port N (./play.sh --web --port N), or 0 for a free one');
  } else {
    console.error(`serve.mjs: ${err.message}`);
  }
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://localhost:${server.address().port}/`);
});
// Ctrl+C ends at once; a browser's open keep-alive connections do not hold it up.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
