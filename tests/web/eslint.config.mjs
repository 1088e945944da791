// ESLint for the page, its tests and the benchmarks: the recommended rules, with the globals of
// where each file runs. Run from the source root (tests/web/run.sh lint).
import js from "@eslint/js";
import globals from "globals";

// What the page's scripts put on window for one another: the key table (a plain script) and
// Emscripten's factory of the game's module.
const pageScripts = { KorvalKeys: "readonly", createKorval: "readonly" };
// What the tests and benchmarks reach in the page, in the functions they send into it: the test
// interface of page.js and what they install there themselves.
const pageForTests = {
    korvalTest: "readonly",
    korvalTestPad: "writable",
    korvalErrors: "writable",
    korvalBench: "writable",
    // axe-core, added to the page by the accessibility test.
    axe: "readonly",
};

export default [
    { ignores: ["**/node_modules/", "build*/"] },
    js.configs.recommended,
    {
        files: ["web/**/*.js"],
        languageOptions: { globals: { ...globals.browser, ...pageScripts } },
    },
    // Node's require() reads the key table from the tree, as the page reads it built in.
    { files: ["web/key_table.js"], languageOptions: { globals: globals.node } },
    { files: ["web/sw.js"], languageOptions: { globals: globals.serviceworker } },
    { files: ["web/audio_worklet.js"], languageOptions: { globals: globals.audioWorklet } },
    // Node scripts, with the page's globals for the functions they send into a browser.
    {
        files: ["web/**/*.mjs", "tests/web/**", "bench/**"],
        languageOptions: { globals: { ...globals.node, ...globals.browser, ...pageForTests } },
    },
    { files: ["**/*.cjs"], languageOptions: { sourceType: "commonjs" } },
];
