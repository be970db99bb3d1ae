// A picture of the page for people: two particles dropped, as a person would
// drag them, in headless Chromium at 1024×768.
//   node web/test/screenshot.mjs OUTPUT.png
import { browser, openPage, serve } from './support.mjs';

const output = process.argv[2] || 'web-screenshot.png';
const server = await serve();
const chromium = await browser();
try {
  const context = await chromium.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await openPage(context, server.url);
  const field = await page.locator('#Image3').boundingBox();
  for (const [icon, x, y] of [['#Image2', 180, 110], ['#Image1', 420, 160]]) {
    const from = await page.locator(icon).boundingBox();
    await page.mouse.move(from.x + 8, from.y + 8);
    await page.mouse.down();
    await page.mouse.move(field.x + x, field.y + y, { steps: 8 });
    await page.mouse.up();
  }
  await page.mouse.move(1010, 760);
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  await page.screenshot({ path: output });
  console.log(output);
} finally {
  await chromium.close();
  await server.stop();
}
