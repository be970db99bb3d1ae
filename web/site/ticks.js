// The step timer's clock in the page: the module keeps the cadence (when the
// next tick is due, module.NoTick when none is, and from when it can be made,
// a millisecond before: web/twebticker.h); the page only wakes it up
// (module.pump) then.
//
// One wait a tick, and nothing while the timer is off: no polling, no chain
// of messages. A wait is rounded up to whole milliseconds (what a timeout
// takes); the module makes a tick from a millisecond before its time, so a
// wake that comes a fraction late still makes it and every wake makes one.
// Browsers hold a timeout set from a timeout to 4 ms or more after a few
// levels; scheduler.postTask's delays are not held back, so the waits go
// there, and where it is missing (Safari) a timeout's wake goes on by a
// message, from which the next timeout is not held back either. Intervals
// beyond a timeout's range are waited for in parts.
import { module } from './state.js';

const LongestWait = 0x3FFFFFFF;  // ms

export const ticksRunning = () => module.nextTickDue() !== module.NoTick;

const posting = typeof scheduler !== 'undefined' && typeof scheduler.postTask === 'function' && typeof TaskController === 'function';
const ticks = { controller: null, timer: 0, channel: null };

function cancelWait() {
  if (ticks.controller) ticks.controller.abort();
  ticks.controller = null;
  clearTimeout(ticks.timer);
  ticks.timer = 0;
}

function waitFor(ms) {
  if (posting) {
    const controller = new TaskController();
    ticks.controller = controller;
    scheduler.postTask(wake, { delay: ms, signal: controller.signal }).catch(() => {});  // aborted: the timer stopped or moved
    return;
  }
  if (!ticks.channel) {
    ticks.channel = new MessageChannel();
    ticks.channel.port1.onmessage = () => { if (ticks.timer === -1) wake(); };
  }
  // -1: the message is on its way (a stop in between sets 0, and it does nothing).
  const post = () => { ticks.timer = -1; ticks.channel.port2.postMessage(0); };
  if (ms > 0) ticks.timer = setTimeout(post, ms);
  else post();
}

export function scheduleTicks() {
  cancelWait();
  if (!ticksRunning()) return;
  waitFor(Math.min(Math.max(0, Math.ceil(module.nextTickWake() - performance.now())), LongestWait));
}

// The ticks made so far show on the page's root element (data-ticks), so that
// whoever watches it (a test stopping the run after an exact number of ticks)
// hears of each tick before the next one can come.
function wake() {
  ticks.controller = null;
  ticks.timer = 0;
  module.pump();
  const made = String(module.tickCount());
  if (document.documentElement.dataset.ticks !== made) document.documentElement.dataset.ticks = made;
  scheduleTicks();
}
