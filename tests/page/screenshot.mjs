// Pictures of the page for people: two particles dropped, as a person would
// drag them (driver.mjs), in headless Chromium on a screen of their choice.
//   node tests/page/screenshot.mjs OUTPUT.png [desktop|tablet|phone]
//   node tests/page/screenshot.mjs --docs    the README's pictures of a tablet and a phone, in docs/
// desktop is 1024×768; tablet an upright 768×1024 touch screen at 2 device
// pixels a CSS pixel, phone an upright 390×844 one at 3, taken at their
// device pixels as the screen shows them.
import { join } from 'node:path';
import { mouseDrag, nextFrame } from './driver.mjs';
import { chromium as startChromium } from './engines.mjs';
import { root, serve } from './support.mjs';

const screens = {
  desktop: { viewport: { width: 1024, height: 768 } },
  tablet: { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, touch: true, isMobile: true },
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, touch: true, isMobile: true },
};

const shots = process.argv[2] === '--docs'
  ? [['tablet', join(root, 'docs/web-tablet.png')], ['phone', join(root, 'docs/web-phone.png')]]
  : [[process.argv[3] || 'desktop', process.argv[2] || 'web-screenshot.png']];

const server = await serve();
const chromium = await startChromium();
try {
  for (const [name, output] of shots) {
    if (!screens[name]) throw new Error(`${name}: desktop, tablet or phone`);
    const page = await chromium.open(server.url, screens[name]);
    await mouseDrag(page, '-', 180, 110);
    await mouseDrag(page, '+', 420, 160);
    await page.mouseMove(0, 0);
    await nextFrame(page);
    await page.native.screenshot({ path: output });
    await page.close();
    console.log(output);
  }
} finally {
  await chromium.close();
  await server.stop();
}
