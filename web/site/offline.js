// The service worker (sw.js) keeps the page's files, so that the page opens
// with no network after the first visit. Registered once the window is ready
// and the browser is idle: its install downloads and stores every file, which
// would compete with the start for the processor and the line. Not from a file.
export function keepForOffline() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const register = () => { navigator.serviceWorker.register('sw.js').catch(() => {}); };
  const whenIdle = () => (window.requestIdleCallback ? requestIdleCallback(register, { timeout: IdleWaitMs }) : setTimeout(register, 0));
  if (document.readyState === 'complete') whenIdle();
  else window.addEventListener('load', whenIdle, { once: true });
}

// The longest the registration waits for the browser to be idle (ms).
const IdleWaitMs = 2000;
