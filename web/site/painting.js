// Painting, once a frame at the most: the field from what it drew since the
// last frame (or its whole picture), the drop marker over it, and the
// sheet's texts, each only when its version has changed. The sheet's numbers
// are shown at most every module.SheetFrameMs while the step runs, the
// field's words for assistive technology at most every DescribeMs.
import { paintRgba } from './dom.js';
import { showMarker } from './placing.js';
import { sceneMayHaveChanged } from './scenes.js';
import { showSheet } from './sheet.js';
import { field, module, status } from './state.js';
import { ticksRunning } from './ticks.js';

let frameRequested = false;
const shown = { field: -1, sheet: -1, sheetAt: -Infinity };
const fieldIcons = [];  // canvases by TIcon
const DescribeMs = 250;
const described = { at: -Infinity, timer: 0 };

// Something changed: paint with the next frame.
export function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(paint);
}

export function paint() {
  frameRequested = false;
  const f = module.frame();
  // The field or the sheet changed: what a scene holds may have too.
  if (f.fieldVersion !== shown.field || f.sheetVersion !== shown.sheet) sceneMayHaveChanged();
  if (f.fieldVersion !== shown.field) {
    shown.field = f.fieldVersion;
    paintField(f);
    describeField();
  }
  showMarker(f.marker);
  if (f.sheetVersion !== shown.sheet) {
    // Numbers that change at every tick are read by nobody faster than this;
    // laying the table out again at every frame would hold the ticks back.
    const now = performance.now();
    if (now - shown.sheetAt >= module.SheetFrameMs || !ticksRunning()) {
      shown.sheet = f.sheetVersion;
      shown.sheetAt = now;
      showSheet(f.rowCount, module.sheetTexts());
    } else {
      requestFrame();  // the rest with a later frame
    }
  }
  ++status.frames;
}

function paintField(f) {
  const canvas = field.canvas;
  const g = canvas.getContext('2d');
  g.imageSmoothingEnabled = false;
  if (f.fieldRepaint) {
    if (f.hasPicture) {
      g.putImageData(new ImageData(new Uint8ClampedArray(module.fieldPixels()), canvas.width, canvas.height), 0, 0);
    } else {
      g.clearRect(0, 0, canvas.width, canvas.height);  // the window's colour shows
    }
    return;
  }
  // What the field drew since the last frame, done again here, from the last
  // time it covered its whole picture: what came before that is not seen.
  // (Without trails every tick starts a new picture, and a frame comes after
  // many ticks at a short interval.)
  const op = module.FieldOp;
  const d = f.fieldDrawing;
  let from = 0;
  for (let i = 0; i < d.length; i += module.FieldOpLength) {
    if (d[i] === op.DiscardPicture.value || d[i] === op.NewPicture.value) from = i;
  }
  for (let i = from; i < d.length; i += module.FieldOpLength) {
    switch (d[i]) {
      case op.DiscardPicture.value:
        g.clearRect(0, 0, canvas.width, canvas.height);
        break;
      case op.NewPicture.value:
        g.fillStyle = module.FieldColor;
        g.fillRect(0, 0, canvas.width, canvas.height);
        break;
      case op.CopyIcon.value:
        g.drawImage(fieldIcon(d[i + 3]), d[i + 1], d[i + 2]);
        break;
      default:
        throw new Error(`the field's drawing operation ${d[i]} is not known here`);
    }
  }
}

// The field's name with the particles placed on it, their kinds and
// positions, as its text alternative: at once when stopped (a drop, a
// clear), at most every DescribeMs while the particles move.
function describeField() {
  const wait = ticksRunning() ? described.at + DescribeMs - performance.now() : 0;
  if (wait > 0) {
    if (!described.timer) described.timer = setTimeout(() => { described.timer = 0; describeField(); }, wait);
    return;
  }
  described.at = performance.now();
  const label = `${field.name}：${module.fieldDescription()}`;
  if (field.box.getAttribute('aria-label') !== label) field.box.setAttribute('aria-label', label);
}

function fieldIcon(icon) {
  if (!fieldIcons[icon]) {
    fieldIcons[icon] = document.createElement('canvas');
    paintRgba(fieldIcons[icon], module.fieldIcon(icon));
  }
  return fieldIcons[icon];
}
