// An input field: its default text, fitted into the field at the designed
// size, and a number pad on a touch screen.
import { place } from './dom.js';
import { module } from './state.js';

export function buildEdit(c) {
  const node = place(document.createElement('input'), c);
  node.type = 'text';
  node.className = 'edit';
  node.id = c.name;
  node.value = c.text;
  node.autocomplete = 'off';
  node.spellcheck = false;
  node.setAttribute('autocapitalize', 'off');
  // A number pad on a touch screen; Enter presses the default button from here.
  node.inputMode = 'decimal';
  node.enterKeyHint = 'go';
  node.setAttribute('aria-description', c.ownHint);
  return node;
}

// A default text fits its field at the designed size (the module's
// fittedLetterSpacing): its padding, 2 px a side, is no room for the text.
export function fitText(node) {
  const spacing = module.fittedLetterSpacing(node.clientWidth - 4, node.scrollWidth - 4, node.value.length);
  if (spacing) node.style.letterSpacing = spacing + 'px';
}
