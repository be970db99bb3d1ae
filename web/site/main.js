// The page side of torvik's window, started here: it builds the window's
// elements from the layout the module gives, draws what the module holds
// (the field's picture, the sheet's texts, the pictures) and passes the
// user's input on. Whatever the window decides (placing, starting and
// stopping, stepping, clearing, which hint, whether Enter presses the button,
// the report's text) is asked of the module, which runs the same window
// behaviour as the desktop program.
//
// This module starts the page. The parts, one module each (the page gets
// them bundled into one file with this one, web/tools/finish_site.mjs):
//   state.js     what the parts share: the module, the layout, the elements, what is under way, window.torvik
//   dom.js       small helpers on elements
//   controls.js  the window's elements, built from the layout, each kind by its module:
//   image.js     the particles' icons and the field
//   label.js     the labels
//   edit.js      the input fields
//   checkbox.js  the check boxes, and their places in a column
//   button.js    the start/stop button
//   sheet.js     the sheet, its editor and its column borders
//   menu.js      the pop-up menu
//   hints.js     hints
//   drag.js      dragging the particles onto the field
//   keyboard.js  the tab order, and Enter as the default button
//   placing.js   placing a particle from the keyboard, and its drop marker
//   report.js    the report dialog
//   ticks.js     waking the step timer's ticks
//   painting.js  one repaint a frame: the field and the sheet
//   scaling.js   the window's size on the screen
//   targets.js   a finger's larger areas around the small controls
//   view.js      what the module calls
//   scenes.js    the scene in the page's address, Ctrl+S and Ctrl+O, a dropped file
//   separators.js the decimal symbol of a language, from separator_table.js (web/tools/separators.mjs writes it)
//   offline.js   the service worker's registration
import { build } from './controls.js';
import { byId } from './dom.js';
import { listenForHints } from './hints.js';
import { listenForKeys } from './keyboard.js';
import { fail, leaveLoading, LoadError } from './loading.js';
import { listenForMenu } from './menu.js';
import { keepForOffline } from './offline.js';
import { paint } from './painting.js';
import { listenForReport } from './report.js';
import { fit, keepFitting } from './scaling.js';
import { listenForScenes, openFromAddress } from './scenes.js';
import { decimalSymbol } from './separators.js';
import { begin, elements, layout, module, status } from './state.js';
import { buildTouchTargets, placeTouchTargets } from './targets.js';
import { view } from './view.js';

// The decimal symbol of the browser's language, as the desktop program
// takes it from the regional settings; empty where the language is none
// (the module then takes ".").
function decimalSeparator() {
  return decimalSymbol(navigator.language);
}

// Lets the browser paint and handle input before the next step of the start:
// each step is short, so that no task holds the page for long even on a slow
// phone (the window shows only when it is whole).
const pause = () => (globalThis.scheduler && scheduler.yield ? scheduler.yield() : new Promise((ok) => setTimeout(ok, 0)));
// The same, after the browser's next frame, which lays out what the step
// added (at most FrameWaitMs: a page in a background tab has no frames).
const FrameWaitMs = 100;
const pauseForFrame = () => new Promise((ok) => {
  const timer = setTimeout(ok, FrameWaitMs);
  requestAnimationFrame(() => setTimeout(() => { clearTimeout(timer); ok(); }, 0));
});

// The page's input, once the window is built and open.
function listenForInput() {
  window.addEventListener('languagechange', () => module.setDecimalSeparator(decimalSeparator()));
  // Every press and release goes to the application first (after a report,
  // the ticks wait for one); the release before it is handled.
  window.addEventListener('pointerdown', () => module.userPressed(), true);
  window.addEventListener('keydown', () => module.userPressed(), true);
  window.addEventListener('pointerup', () => module.userReleased(), true);
  window.addEventListener('keyup', () => module.userReleased(), true);
  listenForKeys();
  listenForHints();
  listenForMenu();
  listenForReport();
  listenForScenes();
}

async function start() {
  // loading.js and torvik.js, which run before this one, have started
  // making the module (web/start_loading.js): it compiled while the page's
  // scripts arrived, and its instantiation was a step of its own.
  if (!window.torvikLoading) throw new LoadError('network', 'torvik.js did not load');
  const loaded = await window.torvikLoading;
  await pause();
  const separator = decimalSeparator();
  loaded.setDecimalSeparator(separator);
  begin(loaded, loaded.layout());
  // The window's texts that the layout does not hold come from the module too.
  const texts = module.texts();
  byId('PopupControll').setAttribute('aria-label', texts.menuName);
  byId('reportOk').textContent = texts.reportOk;
  await pause();
  // Built under the loading text, hidden until it is whole.
  byId('client').classList.add('building');
  await build(pauseForFrame);
  await pause();
  buildTouchTargets();
  await pause();
  module.open(view, separator);
  // A link's scene shows as if placed by hand; a bad one gets the report and the window starts empty.
  openFromAddress();
  await pause();
  paint();
  await pause();
  const refit = () => { fit(); placeTouchTargets(); };
  fit();
  await pause();
  keepFitting(refit);
  listenForInput();

  // A finger's areas (and the controls they move) placed among the controls,
  // while the window is still hidden under the loading text.
  placeTouchTargets();
  await pause();
  // The window takes the loading text's place, in one step.
  leaveLoading();
  byId('client').classList.remove('building');
  elements[layout.tabOrder[0]].focus();  // the first control in the tab order
  byId('Form1').removeAttribute('aria-busy');
  status.ready = true;
  status.readyAt = performance.now();
  status.module = module;
  document.documentElement.dataset.ready = 'true';
  keepForOffline();
}

start().catch(fail);
