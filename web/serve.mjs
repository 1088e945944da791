// A static file server for the page: node web/serve.mjs ROOT [--port N] [--hide NAME]...
// Prints "http://localhost:PORT/" once it listens; --port 0 takes a free port. --hide answers
// 404 for a file as if it were not there (the tests' missing vysl.txt).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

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
  else if (args[i] === '--hide') hidden.add(args[++i]);
  else root = resolve(args[i]);
}
if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
  console.error('usage: node serve.mjs ROOT [--port N] [--hide NAME]...');
  process.exit(64);
}

const server = createServer(async (request, reply) => {
  const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const name = path.endsWith('/') ? path + 'index.html' : path;
  const file = normalize(join(root, name));
  if ((file !== root && !file.startsWith(root + sep)) || hidden.has(name.replace(/^\//, ''))) {
    reply.writeHead(404).end();
    return;
  }
  try {
    const body = await readFile(file);
    reply.writeHead(200, {
      'Content-Type': Types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    reply.end(body);
  } catch {
    reply.writeHead(404).end();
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
