// The page's queue of pending key codes (web/page/key_queue.js) in Node: codes come out in
// order, a press is never split, and taking keys costs as much as the keys taken, not the
// queue behind them (a flood of keydowns once held the page for seconds).
import assert from 'node:assert/strict';
import test from 'node:test';
import { makeKeyQueue, MaxPendingCodes } from '../../web/page/key_queue.js';

// Counts the elements the queue copies through the array methods that copy, and stops the
// run once they pass budget (a queue that copies its rest at every take copies some 300
// million elements for 200,000 codes).
function copiesWithin(budget, run) {
  const methods = ['slice', 'splice', 'concat', 'shift', 'unshift'];
  const saved = methods.map((name) => Array.prototype[name]);
  let copied = 0;
  methods.forEach((name, i) => {
    const original = saved[i];
    Array.prototype[name] = function (...args) {
      copied += name === 'shift' || name === 'unshift' ? this.length : 0;
      const result = original.apply(this, args);
      if (Array.isArray(result)) copied += result.length;
      if (copied > budget) throw new Error(`over ${budget} elements copied`);
      return result;
    };
  });
  try {
    run();
  } finally {
    methods.forEach((name, i) => { Array.prototype[name] = saved[i]; });
  }
  return copied;
}

// Fills a queue with presses of one and two codes, then takes them capacity at a time.
function drain(queue, capacity, presses) {
  const pushed = [];
  for (let i = 0; i < presses; i++) {
    const press = i % 3 === 0 ? [0, 72] : [i % 251];
    if (queue.push(press)) pushed.push(...press);
  }
  const taken = [];
  for (let part; (part = queue.take(capacity)).length > 0;) {
    assert.ok(part.length <= capacity);
    for (const code of part) taken.push(code);
  }
  return { pushed, taken };
}

test('codes come out in order, capacity at a time, through pushes between takes', () => {
  const queue = makeKeyQueue();
  assert.deepEqual(queue.take(64), []);
  queue.push([13]);
  queue.push([0, 80]);
  assert.equal(queue.length, 3);
  assert.deepEqual(queue.take(2), [13, 0]);
  queue.push([27]);
  assert.deepEqual(queue.take(64), [80, 27]);
  assert.equal(queue.length, 0);
  queue.push([1, 2]);
  queue.clear();
  assert.deepEqual(queue.take(64), []);
  const { pushed, taken } = drain(makeKeyQueue(), 64, 20000);
  assert.deepEqual(taken, pushed);
});

test('taking 200,000 codes 64 at a time copies about 200,000', () => {
  const queue = makeKeyQueue(Infinity);
  let result;
  // Every code is copied once into its chunk and at most once more when the taken part is cut.
  const copied = copiesWithin(1e6, () => { result = drain(queue, 64, 150000); });
  assert.equal(result.pushed.length, 200000);
  assert.deepEqual(result.taken, result.pushed);
  assert.ok(copied <= 6e5, `${copied} elements copied`);
});

test('a flood past the bound drops whole presses and keeps the rest in order', () => {
  const queue = makeKeyQueue();
  const { pushed, taken } = drain(queue, 64, 60000);
  assert.ok(pushed.length <= MaxPendingCodes && pushed.length >= MaxPendingCodes - 1);
  assert.deepEqual(taken, pushed);
  // A two-code press that does not fit leaves nothing behind.
  const full = makeKeyQueue(3);
  assert.ok(full.push([13, 13]));
  assert.ok(!full.push([0, 72]));
  assert.ok(full.push([27]));
  assert.deepEqual(full.take(64), [13, 13, 27]);
  // Taking makes room again.
  assert.ok(full.push([0, 72]));
});
