// The pop-up menu (PopupControll): built from the layout, opened by a right
// click or a long press on a touch screen, worked with the mouse, a finger or
// the keys (arrows, Enter, the underlined letters). Greyed items are the
// module's decision; a chosen item goes to the module as a click.
import { byId } from './dom.js';
import { hideHint } from './hints.js';
import { scale } from './scaling.js';
import { layout, module, underway } from './state.js';
import { fingerSide } from './targets.js';

// A finger held this long (ms) on the window opens the menu, unless it
// moves farther than LongPressSlop CSS px meanwhile.
const LongPressMs = 500;
const LongPressSlop = 10;
// An item's text line and its least padding above and below (px at scale 1).
const ItemLine = 12;
const ItemPadding = 4;

// The items in the layout's order: { name, node, separator }. Whether the
// menu is open is underway.menu.
export const menu = { items: [], returnFocus: null };

export function buildMenu() {
  const node = byId('PopupControll');
  for (const item of layout.menu) {
    const entry = document.createElement('div');
    if (item.separator) {
      entry.setAttribute('role', 'separator');
    } else {
      entry.setAttribute('role', 'menuitem');
      entry.tabIndex = -1;
      entry.id = 'menu-' + item.name;
      // The caption with its accelerator underlined, split by the module.
      if (item.letter) {
        const u = document.createElement('u');
        u.textContent = item.letter;
        entry.append(item.before, u, item.after);
        entry.dataset.key = item.key;
      } else {
        entry.textContent = item.before;
      }
      entry.addEventListener('click', (e) => { e.stopPropagation(); chooseItem(item.name); });
      entry.addEventListener('pointerup', (e) => {
        if (e.pointerType === 'touch') { e.preventDefault(); e.stopPropagation(); chooseItem(item.name); }
      });
    }
    entry.dataset.name = item.name;
    node.appendChild(entry);
    menu.items.push({ name: item.name, node: entry, separator: item.separator });
    setItemEnabled(item.name, item.enabled && !item.separator);
  }
  node.addEventListener('keydown', menuKey);
  node.addEventListener('contextmenu', (e) => e.preventDefault());
}

const itemNamed = (name) => menu.items.find((i) => i.name === name);

export function isMenuItem(name) {
  const item = itemNamed(name);
  return !!item && !item.separator;
}

export function setItemEnabled(name, enabled) {
  const item = itemNamed(name);
  if (!item) return;
  item.node.setAttribute('aria-disabled', enabled ? 'false' : 'true');
}

function itemEnabled(name) {
  return isMenuItem(name) && itemNamed(name).node.getAttribute('aria-disabled') !== 'true';
}

function openMenu(x, y) {
  const node = byId('PopupControll');
  menu.returnFocus = document.activeElement;
  hideHint();
  node.hidden = false;
  node.style.transform = 'scale(' + scale.css + ')';
  // On a touch screen each item is as tall as a finger's reach asks at this scale.
  const padding = Math.max(ItemPadding, (fingerSide() / scale.css - ItemLine) / 2);
  node.style.setProperty('--item-padding', padding + 'px');
  const w = node.offsetWidth * scale.css, h = node.offsetHeight * scale.css;
  node.style.left = Math.max(0, Math.min(x, innerWidth - w)) + 'px';
  node.style.top = Math.max(0, Math.min(y, innerHeight - h)) + 'px';
  underway.menu = true;
  const first = menu.items.find((i) => !i.separator && itemEnabled(i.name));
  (first ? first.node : node).focus();
  if (!first) node.tabIndex = -1;
}

export function closeMenu() {
  if (!underway.menu) return;
  underway.menu = false;
  byId('PopupControll').hidden = true;
  if (menu.returnFocus && menu.returnFocus.focus && document.contains(menu.returnFocus)) menu.returnFocus.focus();
}

function chooseItem(name) {
  if (!itemEnabled(name)) return;
  closeMenu();
  module.click(name);
}

function menuKey(e) {
  const items = menu.items.filter((i) => !i.separator && itemEnabled(i.name));
  const at = items.findIndex((i) => i.node === document.activeElement);
  if (e.key === 'Escape') { e.preventDefault(); closeMenu(); return; }
  if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
    e.preventDefault();
    if (!items.length) return;
    const next = e.key === 'ArrowDown' ? (at + 1) % items.length : (at - 1 + items.length) % items.length;
    items[next].node.focus();
    return;
  }
  if (e.key === 'Enter' || e.key === ' ') {
    e.preventDefault();
    if (at >= 0) chooseItem(items[at].name);
    return;
  }
  if (e.key === 'Tab') { e.preventDefault(); closeMenu(); return; }
  // The underlined letter chooses its item; a greyed item is not chosen.
  const key = e.key.toLowerCase();
  const match = menu.items.find((i) => i.node.dataset.key === key);
  if (match) {
    e.preventDefault();
    if (itemEnabled(match.name)) chooseItem(match.name);
  }
}

// A press outside the open menu closes it. The menu opens with a right
// click, or a long press on a touch screen; the input fields have a menu of
// their own (the browser's: cut, copy, paste).
export function listenForMenu() {
  window.addEventListener('pointerdown', (e) => {
    if (underway.menu && !byId('PopupControll').contains(e.target)) closeMenu();
  }, true);
  const ownMenu = (node) => node instanceof HTMLInputElement && node.type === 'text';
  window.addEventListener('contextmenu', (e) => {
    if (ownMenu(e.target) && !e.target.disabled) return;
    e.preventDefault();
    if (!byId('report').open && !underway.drag && byId('Form1').contains(e.target) && !underway.menu) openMenu(e.clientX, e.clientY);
  });
  let press = null;
  byId('Form1').addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch' || underway.drag || (ownMenu(e.target) && !e.target.disabled)) return;
    const at = { x: e.clientX, y: e.clientY, id: e.pointerId };
    press = at;
    at.timer = setTimeout(() => { if (press === at && !underway.drag && !underway.menu) openMenu(at.x, at.y); }, LongPressMs);
  });
  const cancelPress = (e) => {
    if (!press || e.pointerId !== press.id) return;
    if (e.type === 'pointermove' && Math.hypot(e.clientX - press.x, e.clientY - press.y) < LongPressSlop) return;
    clearTimeout(press.timer);
    press = null;
  };
  for (const type of ['pointermove', 'pointerup', 'pointercancel']) window.addEventListener(type, cancelPress, true);
}
