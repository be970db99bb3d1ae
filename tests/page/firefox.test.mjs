// The page's scenario (scenario.mjs) in Debian's Firefox ESR (puppeteer-core over WebDriver BiDi).
import { firefox } from './engines.mjs';
import { scenario } from './scenario.mjs';

scenario(firefox, { touch: true });
