// Small helpers on the page's elements, shared by its parts.

export const byId = (id) => document.getElementById(id);

// Puts an element at a control's place (layout pixels) and marks it as the control's.
export function place(node, c) {
  node.style.left = c.left + 'px';
  node.style.top = c.top + 'px';
  node.style.width = c.width + 'px';
  node.style.height = c.height + 'px';
  node.dataset.control = c.name;
  return node;
}

// The control an element belongs to (its name), or null.
export function controlAt(node) {
  const owner = node && node.closest ? node.closest('[data-control]') : null;
  return owner ? owner.dataset.control : null;
}

// A picture from the module (its size and RGBA bytes) on a canvas, one canvas
// pixel a picture pixel.
export function paintRgba(canvas, picture) {
  canvas.width = picture.width;
  canvas.height = picture.height;
  canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(picture.rgba), picture.width, picture.height), 0, 0);
}
