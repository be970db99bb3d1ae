// The decimal symbol by language and region where it is not ".", made by
// web/tools/separators.mjs from the Unicode locale data (ICU 78.2,
// CLDR 48.0); do not edit. separators.js looks a tag up in it.
export const table = {
  ",": 'af ar-DZ ar-LY ar-MA ar-TN az be bg br bs ca cs cv da de el en-AT en-BE en-CZ en-DE en-DK en-EE en-ES en-FI en-FR en-GE en-HU en-ID en-IT en-LT en-LV en-NL en-NO en-PL en-PT en-RO en-SE en-SI en-SK en-UA en-ZA eo es et eu ff fi fo fr fy gl hr hu hy ia id ie is it jv ka kk kl ku ky lb ln lo lt lu lv mk ms-BN ms-ID nb nl nn no oc os pl pt qu-BO rm rn ro ru rw sc se sg sk sl sq sr su sv sw-CD tg tk tr tt uk uz vi wo agq ast bas blo bua dsb dua dyo ewo fur hsb jgo kab kea kgp kkj ksf ksh lij lmo mgh mua nds nmg nnh pms prg sah scn seh shi smn szl tok tzm vec vmw wae yav yrl zgh',
  "٫": 'ar-BH ar-DJ ar-EG ar-ER ar-IL ar-IQ ar-JO ar-KM ar-KW ar-LB ar-MR ar-OM ar-PS ar-QA ar-SA ar-SD ar-SO ar-SS ar-SY ar-TD ar-YE fa ks pa-PK ps ur-IN uz-AF ars ckb lrc mzn',
  ".": 'de-CH de-LI es-419 es-BR es-BZ es-CU es-DO es-GT es-HN es-MX es-NI es-PA es-PE es-PR es-SV es-US it-CH kk-CN ku-IQ',
};
