// The decimal symbol of a language tag, looked up in separator_table.js (made
// by web/tools/separators.mjs from the Unicode locale data).
import { table } from './separator_table.js';

// symbol by tag, as "de" or "de-CH"
const symbols = new Map();
for (const [symbol, tags] of Object.entries(table)) for (const tag of tags.split(' ')) symbols.set(tag, symbol);

// The decimal symbol of a language tag such as navigator.language gives
// ("de-CH", "zh-Hant-TW", "ja"): its language and region's, else its
// language's, else "."; "" for what is no language tag (WebKit without a
// locale gives "C").
export function decimalSymbol(tag) {
  const parts = String(tag).replace(/_/g, '-').split('-');
  const language = parts[0].toLowerCase();
  if (!/^[a-z]{2,3}$/.test(language)) return '';
  const region = parts.slice(1).find((p) => /^([A-Za-z]{2}|[0-9]{3})$/.test(p));
  return symbols.get(region ? `${language}-${region.toUpperCase()}` : language) || symbols.get(language) || '.';
}
