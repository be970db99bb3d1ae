// Painting, once a frame at the most: the field from what it drew since the
// last frame (or its whole picture), and the sheet's texts, each only when
// its version has changed. The sheet's numbers are shown at most every
// module.SheetFrameMs while the step runs.
import { paintRgba } from './dom.js';
import { showSheet } from './sheet.js';
import { field, module, status } from './state.js';
import { ticksRunning } from './ticks.js';

let frameRequested = false;
const shown = { field: -1, sheet: -1, sheetAt: -Infinity };
const fieldIcons = [];  // canvases by TIcon

// Something changed: paint with the next frame.
export function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(paint);
}

export function paint() {
  frameRequested = false;
  const f = module.frame();
  if (f.fieldVersion !== shown.field) {
    shown.field = f.fieldVersion;
    paintField(f);
  }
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
  // What the field drew since the last frame, done again here.
  const op = module.FieldOp;
  const d = f.fieldDrawing;
  for (let i = 0; i < d.length; i += module.FieldOpLength) {
    switch (d[i]) {
      case op.DiscardPicture.value:
        g.clearRect(0, 0, canvas.width, canvas.height);
        break;
      case op.NewPicture.value:
        g.fillStyle = '#ffffff';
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

function fieldIcon(icon) {
  if (!fieldIcons[icon]) {
    fieldIcons[icon] = document.createElement('canvas');
    paintRgba(fieldIcons[icon], module.fieldIcon(icon));
  }
  return fieldIcons[icon];
}
