// What the page's build needs to put a style or a script inline in a page
// whose content security policy allows no other inline style or script: the
// check that a text can stand inline, and the hash that allows it.
import { createHash } from 'node:crypto';

// An inline element ends at the first "</style" or "</script" whatever it
// stands in, and "<!--" changes how the rest of a script is read: a text
// with any of them cannot stand inline. Returns the text.
export function inlineText(text, name) {
  if (/<\/script|<!--|<\/style/i.test(text)) throw new Error(`${name} holds a closing tag or a comment opening: it cannot stand inline`);
  return text;
}

// The policy's source that allows an inline text: its SHA-256, as written
// (computed after any filling in).
export const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
