// Pictures of the page for people: two particles dropped, as a person would
// drag them, in headless Chromium on a screen of their choice.
//   node web/test/screenshot.mjs OUTPUT.png [desktop|tablet|phone]
//   node web/test/screenshot.mjs --docs    the README's pictures of a tablet and a phone, in docs/
// desktop is 1024×768; tablet an upright 768×1024 touch screen at 2 device
// pixels a CSS pixel, phone an upright 390×844 one at 3, taken at their
// device pixels as the screen shows them.
import { join } from 'node:path';
import { browser, openPage, root, serve } from './support.mjs';

const screens = {
  desktop: { viewport: { width: 1024, height: 768 } },
  tablet: { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
};

const shots = process.argv[2] === '--docs'
  ? [['tablet', join(root, 'docs/web-tablet.png')], ['phone', join(root, 'docs/web-phone.png')]]
  : [[process.argv[3] || 'desktop', process.argv[2] || 'web-screenshot.png']];

// A mouse drag from an icon to a pixel of the field: the icon's top left corner lands there.
async function drop(page, icon, x, y) {
  const field = await page.locator('#Image3').boundingBox();
  const from = await page.locator(icon).boundingBox();
  const scale = field.width / 631;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(field.x + (x + 0.5) * scale, field.y + (y + 0.5) * scale, { steps: 8 });
  await page.mouse.up();
}

const server = await serve();
const chromium = await browser();
try {
  for (const [name, output] of shots) {
    if (!screens[name]) throw new Error(`${name}: desktop, tablet or phone`);
    const context = await chromium.browser.newContext(screens[name]);
    const page = await openPage(context, server.url);
    await drop(page, '#Image2', 180, 110);
    await drop(page, '#Image1', 420, 160);
    await page.mouse.move(0, 0);
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
    await page.screenshot({ path: output });
    await context.close();
    console.log(output);
  }
} finally {
  await chromium.close();
  await server.stop();
}
