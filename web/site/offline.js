// The service worker (sw.js) keeps the page's files, so that the page opens
// with no network after the first visit. Registered once the page has
// loaded, so that it does not compete with the start; not from a file.
export function keepForOffline() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  window.addEventListener('load', () => { navigator.serviceWorker.register('sw.js').catch(() => {}); });
}
