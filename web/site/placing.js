// Placing a particle from the keyboard: the keys on a focused icon go to the
// module (Enter or Space picks its particle up, the arrows move the drop
// marker by a pixel, by ten with Shift, Enter drops it, Escape puts it back),
// and the page shows the marker the field holds, over the field's picture:
// the particle faint, in a dotted frame, where it would land.
import { paintRgba } from './dom.js';
import { field, module } from './state.js';

const keys = {
  Enter: 'Enter', ' ': 'Space', Escape: 'Escape',
  ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down',
};

// An icon takes the focus and its keys; a key the module used does nothing
// else (Space does not scroll, Enter does not press the default button).
export function listenForPlacing(box, name) {
  box.tabIndex = 0;
  box.addEventListener('keydown', (e) => {
    const key = keys[e.key];
    if (!key || e.isComposing || e.ctrlKey || e.altKey || e.metaKey) return;
    if (module.iconKey(name, module.TPlacementKey[key], e.shiftKey)) e.preventDefault();
  });
  box.addEventListener('blur', () => module.iconFocusLost(name));
}

const marker = { node: null, canvas: null, icon: -1 };

// The frame's marker (frame().marker) over the field.
export function showMarker(m) {
  if (!marker.node) {
    if (!m.visible) return;
    marker.node = document.createElement('div');
    marker.node.className = 'marker';
    marker.node.setAttribute('aria-hidden', 'true');
    marker.canvas = document.createElement('canvas');
    marker.canvas.className = 'pixels';
    marker.node.appendChild(marker.canvas);
    field.box.appendChild(marker.node);
  }
  marker.node.hidden = !m.visible;
  if (!m.visible) return;
  if (marker.icon !== m.icon) {
    paintRgba(marker.canvas, module.fieldIcon(m.icon));
    marker.icon = m.icon;
  }
  // The frame stands a pixel outside the icon's 16×16.
  marker.node.style.left = m.x - 1 + 'px';
  marker.node.style.top = m.y - 1 + 'px';
}
