// The page's scenario (scenario.mjs) in Debian's Chromium (Playwright over the DevTools protocol).
import { chromium } from './engines.mjs';
import { scenario } from './scenario.mjs';

scenario(chromium, { touch: true });
