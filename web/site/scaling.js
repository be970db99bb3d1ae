// The window's size on the screen: fit.js, which placed the frame before
// the first paint, tells the rules and works it out; this module keeps the
// scale it chose for the parts drawn at the window's scale, and fits again
// when the room changes.
// CSS pixels a layout pixel; the hint, the menu and a dragged icon are drawn
// at the same scale.
export const scale = { css: 1 };

export function fit() {
  scale.css = window.torvikFit();
}

// Fits again when the room changes (a window's size, turning a tablet, browser
// zoom) or the ratio does (another screen, zoom again).
export function keepFitting(refit) {
  window.addEventListener('resize', refit);
  const watchRatio = () => {
    if (!window.matchMedia) return;
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => { refit(); watchRatio(); }, { once: true });
  };
  watchRatio();
}
