// The page's scenario (scenario.mjs) in WebKit: Debian's WebKitGTK MiniBrowser through WebKitWebDriver, on an X server of the test's own.
import { webkit } from './engines.mjs';
import { scenario } from './scenario.mjs';

scenario(webkit);
