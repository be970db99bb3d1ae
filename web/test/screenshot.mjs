// A picture of the page for people: two particles dropped, as a person would
// drag them, in headless Chromium at 1024×768.
//   node web/test/screenshot.mjs OUTPUT.png
import { browser, dragIcon, openPage, serve } from './support.mjs';

const output = process.argv[2] || 'web-screenshot.png';
const server = await serve();
const chromium = await browser();
try {
  const context = await chromium.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await openPage(context, server.url);
  await dragIcon(page, '#Image2', 180, 110);
  await dragIcon(page, '#Image1', 420, 160);
  await page.mouse.move(1010, 760);
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  await page.screenshot({ path: output });
  console.log(output);
} finally {
  await chromium.close();
  await server.stop();
}
