// The window's frame while the page starts. index.html draws it, with a
// loading text and a progress bar, before any script runs; this module runs
// first of the page's scripts and
//   - downloads torvik.wasm once the frame has been painted, showing how
//     much has arrived, and compiles it while it arrives (torvik.js
//     instantiates what is compiled here, see web/start_loading.js);
//   - when the page cannot start (a file that does not load, a browser
//     without WebAssembly, an error while starting), says in the frame what
//     happened and what to do.
// main.js takes the frame over when the module is ready.
// It imports nothing, so that no other file holds it back.
const byId = (id) => document.getElementById(id);

// A file that did not arrive, because the network failed ('network') or the
// server did not give it ('server'): nothing the page can do but ask to try again.
export class LoadError extends Error {
  constructor(cause, message) {
    super(message);
    this.cause = cause;
  }
}

let failed = false;

// Shows in the frame why the page cannot start. Only the first cause is
// told: what fails after it follows from it.
export function fail(error) {
  if (failed) return;
  failed = true;
  const detail = String(error && error.message || error);
  const kind = error instanceof LoadError ? error.cause : typeof WebAssembly !== 'object' ? 'webassembly' : 'error';
  // The texts are the page's own, in index.html: a title, what to do, and a
  // reload button where reloading can help; the detail is the error's.
  const message = document.createElement('div');
  message.className = 'loading failed';
  message.id = 'failure';
  message.dataset.cause = kind;
  message.setAttribute('role', 'alert');
  const what = byId('failures').content.querySelector(`[data-cause="${kind}"]`).cloneNode(true);
  const reload = what.querySelector('button');
  const detailNode = document.createElement('p');
  detailNode.className = 'loadingdetail';
  detailNode.textContent = detail;
  message.append(...what.querySelectorAll('p'), detailNode);
  if (reload) {
    reload.addEventListener('click', () => location.reload());
    message.appendChild(reload);
  }
  // In place of the loading text, or of a window that was being built.
  byId('client').replaceChildren(message);
  byId('Form1').removeAttribute('aria-busy');
  document.documentElement.dataset.failed = detail;
  if (reload) reload.focus();
}

// The progress bar: the fraction of the download that has arrived.
function showProgress(fraction) {
  const bar = byId('progress');
  if (!bar) return;
  const percent = String(Math.min(100, Math.floor(fraction * 100)));
  if (bar.getAttribute('aria-valuenow') === percent) return;
  bar.setAttribute('aria-valuenow', percent);
  bar.firstElementChild.style.width = percent + '%';
}

// The response's body as it arrives, counted on the progress bar against the
// module's size, which the build writes on the bar (data-bytes): a server
// that compresses the transfer sends no length of the body the page reads.
// `broken` is set when the body breaks off.
function counted(response) {
  const total = Number(byId('progress') && byId('progress').dataset.bytes) || 0;
  if (total) showProgress(0);
  const reader = response.body.getReader();
  let received = 0;
  const body = { broken: null };
  // Parts that have all arrived are read one after the other in one task:
  // the reading lets the browser have the main thread every few milliseconds.
  // They go on to the compiler in pieces, each compiled as it is handed on,
  // so that a large part is no long task of its own.
  let since = performance.now();
  let rest = new Uint8Array(0);  // of the last part read, what has not gone on
  body.stream = new ReadableStream({
    async pull(controller) {
      if (performance.now() - since > ReadingMs) {
        await new Promise((later) => setTimeout(later, 0));
        since = performance.now();
      }
      if (!rest.byteLength) {
        let part;
        try {
          part = await reader.read();
        } catch (e) {
          body.broken = new LoadError('network', `torvik.wasm: ${e && e.message || e}`);
          controller.error(body.broken);
          return;
        }
        if (part.done) {
          controller.close();
          return;
        }
        received += part.value.byteLength;
        if (total) showProgress(received / total);
        rest = part.value;
      }
      const piece = rest.subarray(0, PieceBytes);
      rest = rest.subarray(piece.byteLength);
      controller.enqueue(piece);
    },
  });
  return body;
}

// The longest the reading of the download holds the main thread at a time (ms).
const ReadingMs = 4;
// The most of the module handed to the compiler at once (bytes).
const PieceBytes = 16 * 1024;

// Resolves once the browser has painted the page (the frame with the
// loading text) at least once, or after at most FirstPaintWaitMs (a page in a
// background tab paints nothing).
const FirstPaintWaitMs = 200;
const afterFirstPaint = () => new Promise((ok) => {
  const timer = setTimeout(ok, FirstPaintWaitMs);
  requestAnimationFrame(() => setTimeout(() => { clearTimeout(timer); ok(); }, 0));
});

// torvik.wasm, compiled. Asked for once the frame has been painted: on a slow
// line the first paint waits for no part of the module's download.
async function compile() {
  if (typeof WebAssembly !== 'object') throw new Error('WebAssembly is not available');
  await afterFirstPaint();
  let response;
  try {
    response = await fetch('torvik.wasm', { credentials: 'same-origin' });
  } catch (e) {
    throw new LoadError('network', `torvik.wasm: ${e && e.message || e}`);
  }
  if (!response.ok) throw new LoadError('server', `torvik.wasm: ${response.status} ${response.statusText}`);
  const body = counted(response);
  const wasm = new Response(body.stream, { headers: { 'Content-Type': 'application/wasm' } });
  try {
    if (WebAssembly.compileStreaming) return await WebAssembly.compileStreaming(wasm);
    return await WebAssembly.compile(await wasm.arrayBuffer());
  } catch (e) {
    throw body.broken || e;  // a body that broke off is the network's fault, not the module's
  }
}

// Scripts the page could not load say so on their element.
document.addEventListener('error', (e) => {
  if (e.target instanceof HTMLScriptElement) fail(new LoadError('network', `${e.target.getAttribute('src')} could not be loaded`));
}, true);

// torvik.js, which runs next, takes what is compiled here (web/start_loading.js).
// The one-file page carries the WebAssembly inside it, and torvik.js, which
// ran before, has made the module from that: nothing to download.
export const compiling = typeof window.torvikWasm === 'string' ? null : compile();
if (compiling) {
  compiling.catch(fail);
  window.torvikCompiling = compiling;
}

// The frame stands at the place and size of the window to come from the
// first paint (fit.js); it stays there while the room changes, until the
// window comes (main.js then keeps the window fitted).
let fitWhileLoading = null;
import('./scaling.js').then(({ fit }) => {
  if (!byId('loading')) return;
  fit();
  fitWhileLoading = fit;
  window.addEventListener('resize', fit);
}, () => {});  // a file that did not load says so on main.js's script element

// The window is ready: its controls take the loading text's place.
export function leaveLoading() {
  byId('loading').remove();
  if (fitWhileLoading) window.removeEventListener('resize', fitWhileLoading);
}
