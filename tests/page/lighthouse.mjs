// Lighthouse (pinned by package-lock.json) on the page, in Debian's Chromium,
// headless: the mobile profile (its default: a mid-range phone on slow 4G,
// simulated, 4× CPU slowdown) or the desktop one. A fresh browser a run, so
// that nothing is cached and no service worker is there yet.
// bench/web/web_bench.mjs reports it; this module lives beside node_modules,
// where lighthouse resolves from.
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

export const profiles = { mobile: undefined, desktop: desktopConfig };

// One run: the three categories' scores (0–100) and the figures behind the
// performance score (ms, and the layout shift as Lighthouse counts it).
export async function runLighthouse(url, profile) {
  const chrome = await chromeLauncher.launch({
    chromePath: process.env.TORVIK_CHROMIUM || '/usr/bin/chromium',
    chromeFlags: ['--headless=new', '--no-sandbox'],
  });
  try {
    const result = await lighthouse(url, {
      port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices'],
    }, profiles[profile]);
    const { categories, audits, runtimeError } = result.lhr;
    if (runtimeError) throw new Error(`lighthouse: ${runtimeError.code} ${runtimeError.message}`);
    const score = (name) => Math.round(categories[name].score * 100);
    const value = (name) => audits[name].numericValue;
    return {
      performance: score('performance'), accessibility: score('accessibility'), bestPractices: score('best-practices'),
      fcp: value('first-contentful-paint'), lcp: value('largest-contentful-paint'),
      tbt: value('total-blocking-time'), cls: value('cumulative-layout-shift'),
      // What fell short, to say why a score is below 100.
      failed: Object.values(audits).filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary').map((a) => a.id),
    };
  } finally {
    await chrome.kill();
  }
}
