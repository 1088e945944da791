// The page's weight: every file the page and its worker fetch, as the worker lists them (sw.js's
// Files, with sw.js and the speed table it fetches itself), each gzipped at -9. Printed by
// bench/web_bench.mjs, and alone (no browser) by:
//   node bench/page_weight.mjs [PAGE_DIR]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

export const WeightGoalKB = 160;

// The worker's list of the build's files; a build without one is an error, not an empty page.
export function pageFiles(pageDir) {
  const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8');
  const list = /^const Files = \[(.*)\];$/m.exec(worker);
  if (!list) throw new Error(`${pageDir}/sw.js lists no Files`);
  const files = list[1].split(',').map((name) => name.trim().replace(/^'(.*)'$/, '$1'));
  return [...files, 'sw.js', 'vysl.txt'].filter((name) => name !== '').sort();
}

// The total and each file's gzipped and raw size, in KB.
export function pageWeight(pageDir) {
  const files = pageFiles(pageDir).map((name) => {
    const bytes = readFileSync(join(pageDir, name));
    return { name, packedKB: gzipSync(bytes, { level: 9 }).length / 1024,
             rawKB: bytes.length / 1024 };
  });
  return { totalKB: files.reduce((sum, f) => sum + f.packedKB, 0), files };
}

export function weightLine(pageDir) {
  const { totalKB, files } = pageWeight(pageDir);
  const each = files.map((f) => `${f.name} ${f.packedKB.toFixed(1)} KB (${f.rawKB.toFixed(1)} KB raw)`);
  return `page weight, gzip -9: ${totalKB.toFixed(1)} KB (at most ${WeightGoalKB} KB)  ` +
         `[${each.join(', ')}]`;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL('..', import.meta.url));
  console.log(weightLine(resolve(process.argv[2] || join(here, 'build-web', 'page'))));
}
