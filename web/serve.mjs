// A static file server for the page: node web/serve.mjs ROOT [--port N] [--hide NAME]...
// Prints "http://localhost:PORT/" once it listens; --port 0 takes a free port. --hide answers
// 404 for a file as if it were not there (the tests' missing vysl.txt).
// It answers GET and HEAD with regular files whose real path lies inside ROOT, and nothing else:
// no links out of the folder, no devices or FIFOs (never opened, so a request never hangs).
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { extname, posix, relative, resolve, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

const args = process.argv.slice(2);
let root = null;
let port = 8000;
const hidden = new Set();
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--port') port = Number(args[++i]);
  else if (args[i] === '--hide') hidden.add(posix.normalize(`/${args[++i]}`));
  else root = resolve(args[i]);
}
if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
  console.error('usage: node serve.mjs ROOT [--port N] [--hide NAME]...');
  process.exit(64);
}
try {
  root = await realpath(root);
} catch (err) {
  console.error(`serve.mjs: ${err.message}`);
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

// The file's contents, or null when it is hidden, outside the root or not a regular file.
async function readServed(path) {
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
    const handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK);
    try {
      if (!(await handle.stat()).isFile()) return null;
      return await handle.readFile();
    } finally {
      await handle.close();
    }
  } catch {
    return null;
  }
}

const server = createServer(async (request, reply) => {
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
    const body = await readServed(path);
    if (body === null) {
      reply.writeHead(404).end();
      return;
    }
    reply.writeHead(200, {
      'Content-Type': Types[extname(path)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
    });
    reply.end(body);
  } catch (err) {
    // Whatever one request does, the server goes on.
    console.error(`serve.mjs: ${err.message}`);
    if (!reply.headersSent) reply.writeHead(500);
    reply.end();
  }
});
server.on('error', (err) => {
  console.error(`serve.mjs: ${err.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://localhost:${server.address().port}/`);
});
// Ctrl+C ends at once; a browser's open keep-alive connections do not hold it up.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
