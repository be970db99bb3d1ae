// Scenes (docs/scene-format.md) on the page: the window's state kept in the
// page's address, so that the link is the lesson; Ctrl+S saves it as a file,
// Ctrl+O and a file dropped on the page open one. The module writes and reads
// scenes (and reports a bad one); this part only carries their texts. A
// scene holds no run state: whatever opens, opens stopped.
import { byId } from './dom.js';
import { reportOpen } from './report.js';
import { module, status, underway } from './state.js';

// The address follows the window at most this often (ms): the last change
// of a burst is always written, a little later. Safari refuses more than 100
// rewrites in 30 s; this keeps well below.
const addressEvery = 350;
export const sceneFileName = 'torvik.torvik';

const address = { timer: null, last: -Infinity, running: false };
status.addressUpdates = 0;  // how often the address was rewritten, for the tests

// The one place that decides whether the address is written again: after
// anything that may have changed what a scene holds (the field, the sheet,
// k0, dt, a check box, the run stopping), while stopped. Never while running.
export function sceneMayHaveChanged() {
  if (address.running || !status.ready || address.timer !== null) return;
  const wait = Math.max(0, address.last + addressEvery - performance.now());
  address.timer = setTimeout(writeAddress, wait);
}

function writeAddress() {
  address.timer = null;
  if (address.running || module.running()) return;
  address.last = performance.now();
  // "" when the state cannot be written as a scene (a text beyond the
  // limits): the address then holds none rather than an older one.
  const text = module.addressScene();
  const hash = text ? '#' + encodeURIComponent(text) : '';
  if (location.hash === hash) return;
  // replaceState: the address changes, the history gets no entry.
  try {
    history.replaceState(history.state, '', hash || location.pathname + location.search);
    ++status.addressUpdates;
  } catch (e) {
    // Refused (an address longer than the browser keeps, too many rewrites):
    // better none than an older scene; the next change tries again.
    try { history.replaceState(history.state, '', location.pathname + location.search); } catch (e2) { /* kept as it was */ }
  }
}

// The run started or stopped (the button tells the page).
export function runningChanged(running) {
  address.running = running;
  if (running && address.timer !== null) {
    clearTimeout(address.timer);
    address.timer = null;
  }
  if (!running) sceneMayHaveChanged();
}

// The scene the page was opened with (its address's fragment), before the
// user does anything: as if placed by hand, or the report and an empty window.
export function openFromAddress() {
  const fragment = location.hash.slice(1);
  if (!fragment) return;
  let text;
  try {
    text = decodeURIComponent(fragment);
  } catch (e) {
    text = fragment;  // not percent-encoding: the reader says what it is not
  }
  module.openScene(text);
}

// A file chosen or dropped: its bytes go to the module as they are, which
// reads them as UTF-8 and reports what is wrong; one larger than a scene may
// be is refused by its size without being read.
async function openFile(file) {
  if (file.size > module.SceneMaxBytes) {
    module.refuseScene(file.size);
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (e) {
    return;  // the file went away (or may not be read) while the page waited
  }
  if (reportOpen()) return;
  module.openScene(bytes);
}

function saveScene() {
  const text = module.sceneText();
  if (!text) return;  // the module has reported why
  const url = URL.createObjectURL(new Blob([text], { type: 'application/octet-stream' }));
  const link = byId('sceneSave');
  link.href = url;
  link.download = sceneFileName;
  link.click();
  // The download has taken the bytes once the click's task is over; kept a while for slow browsers.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Ctrl+S and Ctrl+O (⌘ on a Mac) are the page's, never the browser's own
// (saving the page, opening a file in the tab).
function sceneKey(e) {
  if (!status.ready || e.altKey || e.shiftKey || !(e.ctrlKey || e.metaKey) || e.isComposing) return;
  const key = e.key.toLowerCase();
  if (key !== 's' && key !== 'o') return;
  e.preventDefault();
  if (reportOpen() || underway.menu || underway.drag) return;
  if (key === 's') saveScene();
  else byId('sceneOpen').click();
}

// Files dragged from elsewhere; the window's own particle drags are pointer
// drags, which carry no files and never reach these.
const carriesFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes('Files');

export function listenForScenes() {
  window.addEventListener('keydown', sceneKey);
  const chooser = byId('sceneOpen');
  chooser.addEventListener('change', () => {
    const file = chooser.files[0];
    chooser.value = '';  // the same file may be chosen again
    if (file && !reportOpen()) openFile(file);
  });
  window.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = status.ready && !reportOpen() ? 'copy' : 'none';
  });
  window.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();  // never the browser's opening of the file in place of the page
    const file = e.dataTransfer.files[0];
    if (file && status.ready && !reportOpen()) openFile(file);
  });
  // What the user types or ticks into k0, dt and the check boxes stays in
  // the page's elements; the field and the sheet tell the page through the
  // view (invalidate).
  byId('Form1').addEventListener('input', sceneMayHaveChanged, true);
  byId('Form1').addEventListener('change', sceneMayHaveChanged, true);
}
