// The step timer's clock in the page: the module keeps the cadence (when the
// next tick is due, module.NoTick when none is); the page only wakes it up
// (module.pump) close to that time.
import { module } from './state.js';

const ticks = { timer: 0, posted: false, channel: new MessageChannel() };

export const ticksRunning = () => module.nextTickDue() !== module.NoTick;

// Browsers hold a timeout set from a timeout to 4 ms or more after a few
// levels, so each wait starts from a message, from which a timeout is not
// held back. Even so a timeout often comes a millisecond or two late (and
// Firefox gives the page a clock of whole milliseconds), which at a 1-ms
// interval lost a tick in four: the last LastMs before a tick are waited for
// by messages, the rest by a timeout. Nothing runs while the timer is off.
// Intervals beyond a timeout's range are waited for in parts.
const LastMs = 2;

export function scheduleTicks() {
  clearTimeout(ticks.timer);
  ticks.timer = 0;
  if (!ticksRunning() || ticks.posted) return;
  ticks.posted = true;
  ticks.channel.port2.postMessage(0);
}

ticks.channel.port1.onmessage = () => {
  ticks.posted = false;
  const due = module.nextTickDue();
  if (due === module.NoTick) return;
  const wait = due - performance.now();
  if (wait > LastMs) {
    clearTimeout(ticks.timer);
    ticks.timer = setTimeout(wake, Math.min(Math.floor(wait - LastMs), 0x3FFFFFFF));
  } else {
    wake();
  }
};

// The ticks made so far show on the page's root element (data-ticks), so that
// whoever watches it (a test stopping the run after an exact number of ticks)
// hears of each tick before the next one can come.
function wake() {
  ticks.timer = 0;
  module.pump();
  const made = String(module.tickCount());
  if (document.documentElement.dataset.ticks !== made) document.documentElement.dataset.ticks = made;
  scheduleTicks();
}
