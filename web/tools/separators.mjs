// Writes web/site/separator_table.js: the decimal symbol of each language and
// region whose symbol is not ".", from the Unicode locale data that node's
// Intl carries (the same data the browsers' Intl has). The page looks the
// browser's language up there instead of asking Intl: a browser's first
// number format loads its locale data, which takes 30–40 ms of the main
// thread on a desktop and four times that on a phone, in one piece.
// tests/page/page.test.mjs checks the table against the browser's own Intl.
//
//   node web/tools/separators.mjs > web/site/separator_table.js
const letters = 'abcdefghijklmnopqrstuvwxyz';
const regionNames = new Intl.DisplayNames('en', { type: 'region', fallback: 'none' });
const decimal = (tag) => new Intl.NumberFormat(tag).formatToParts(1.5).find((p) => p.type === 'decimal').value;
// Languages and regions the locale data knows of its own (not by falling back).
const own = (tag) => {
  try {
    return new Intl.NumberFormat(tag).resolvedOptions().locale === tag;
  } catch {
    return false;
  }
};
const languages = [];
for (const a of letters) for (const b of letters) if (own(a + b)) languages.push(a + b);
for (const a of letters) for (const b of letters) for (const c of letters) if (own(a + b + c)) languages.push(a + b + c);
// Two letters, and the regions of several countries that browsers offer as a language's (es-419).
const regions = ['419', '150', '001'];
for (const a of letters.toUpperCase()) {
  for (const b of letters.toUpperCase()) if (regionNames.of(a + b) && regionNames.of(a + b) !== a + b) regions.push(a + b);
}
// By symbol: a language whose symbol is not ".", and a language's region
// whose symbol is not its language's.
const bySymbol = {};
for (const language of languages) {
  const symbol = decimal(language);
  if (symbol !== '.') (bySymbol[symbol] ||= []).push(language);
  for (const region of regions) {
    const tag = `${language}-${region}`;
    if (own(tag) && decimal(tag) !== symbol) (bySymbol[decimal(tag)] ||= []).push(tag);
  }
}
const lines = Object.entries(bySymbol).map(([symbol, tags]) => `  ${JSON.stringify(symbol)}: '${tags.join(' ')}',`);
process.stdout.write(`// The decimal symbol by language and region where it is not ".", made by
// web/tools/separators.mjs from the Unicode locale data (ICU ${process.versions.icu},
// CLDR ${process.versions.cldr}); do not edit. separators.js looks a tag up in it.
export const table = {
${lines.join('\n')}
};
`);
