// What the page's parts share: the module (the window's behaviour, in
// WebAssembly), the layout it gives, the window's elements, and the status
// object that people and tests look at as window.torvik.

// Set once at start (begin), before the window is built.
export let module = null;   // what createTorvik gives: the window's entry points and shared names
export let layout = null;   // module.layout(): the window, its controls, tab order and menu

// The window's elements by control name (for a check box its input, for the
// sheet its table), registered by controls.js alone as it builds the window.
export const elements = {};

// What is under way that the other parts hold back for: a particle dragged
// (written by drag.js) and the pop-up menu open (written by menu.js).
export const underway = { drag: false, menu: false };

// The field: the image the particles are dropped on and drawn in (the one
// image that is not a drag source), with its size in layout pixels.
// `name` is its accessible name, to which the page adds what is placed on it.
export const field = { box: null, canvas: null, width: 0, height: 0, name: '' };

export const status = { ready: false, frames: 0, reports: 0 };
window.torvik = status;

export function begin(loadedModule, windowLayout) {
  module = loadedModule;
  layout = windowLayout;
}

// A control of the layout by name.
export const controlLayout = (name) => layout.controls.find((c) => c.name === name);
