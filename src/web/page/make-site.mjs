// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's upload folder: exactly the files to put on a static web host, each with its
// brotli (.br) and gzip (.gz) form beside it for a server that sends precompressed files.
//
//   node make-site.mjs SITE PAGE-SOURCES WEB-BUILD NATIVE-BUILD ARCHIVE JS-SYNTHESIZER SOUNDFONT SOUNDFONT-COPYRIGHT
//        [SITE-URL]
//
// SITE-URL, when given (the address the folder will be served at, ending in "/"), makes the
// page's Open Graph image and address absolute, as link previews want them.
//
// From PAGE-SOURCES: the page, its style, its script, the worklet, the manifest and the service
// worker (given the list of files and a version made of their contents); from WEB-BUILD: the
// demo as WebAssembly (hollomer.js, put before the worker's script with hollomer-gm.js, and
// hollomer.wasm); ARCHIVE (the native build's HOLLOMER.BIN, or a mod) as HOLLOMER.BIN, with
// the icons and the preview picture made from it by NATIVE-BUILD's tools (the title picture,
// scaled to 1600x1200 by ImageMagick). General MIDI's files, which the page fetches only when the run
// sends MIDI (and the service worker keeps only then): FluidSynth as WebAssembly and its
// driver from the npm package JS-SYNTHESIZER (its folder), the soundfont and, in
// general-midi-licenses.txt, their licences.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [site, pageDir, webBuild, nativeBuild, archive, jsSynthesizer, soundfont, soundfontCopyright, siteUrl = ''] = process.argv.slice(2);
if (!soundfontCopyright || (siteUrl && !/^https?:\/\/[^\s"<>]+\/$/.test(siteUrl))) {
  console.error('usage: make-site.mjs SITE PAGE-SOURCES WEB-BUILD NATIVE-BUILD ARCHIVE JS-SYNTHESIZER SOUNDFONT SOUNDFONT-COPYRIGHT [SITE-URL (http(s)://.../)]');
  process.exit(2);
}
const part = `${site}.part`;
rmSync(part, { recursive: true, force: true });
mkdirSync(part, { recursive: true });
const out = (name) => path.join(part, name);

for (const name of ['hollomer-page.css', 'hollomer-page.js', 'hollomer-worklet.js', 'manifest.webmanifest']) {
  copyFileSync(path.join(pageDir, name), out(name));
}
let page = readFileSync(path.join(pageDir, 'index.html'), 'utf8');
if (siteUrl) {
  page = page.replace('<meta property="og:image" content="preview.png">', `<meta property="og:image" content="${siteUrl}preview.png">`)
    .replace('<meta property="og:type" content="website">', `<meta property="og:type" content="website">\n<meta property="og:url" content="${siteUrl}">`);
}
writeFileSync(out('index.html'), page);
// The worker: the demo, General MIDI's part (with the soundfont's size, for the loading's
// progress) and the run.
writeFileSync(out('hollomer-worker.js'), [readFileSync(path.join(webBuild, 'hollomer.js'), 'utf8'),
  readFileSync(path.join(pageDir, 'hollomer-gm.js'), 'utf8').replace('@SOUNDFONT_BYTES@', String(statSync(soundfont).size)),
  readFileSync(path.join(pageDir, 'hollomer-worker.js'), 'utf8')].join('\n'));
copyFileSync(path.join(webBuild, 'hollomer.wasm'), out('hollomer.wasm'));
// The demo's archive, or a mod of it: the page plays it as HOLLOMER.BIN, and its icons and
// link preview come from its title picture.
copyFileSync(archive, out('HOLLOMER.BIN'));

const scratch = mkdtempSync(path.join(tmpdir(), 'hollomer-site-'));
try {
  execFileSync(path.join(nativeBuild, 'tools/icon/hollomer-icon'), [archive, scratch, '32', '192', '512']);
  for (const size of [32, 192, 512]) copyFileSync(path.join(scratch, `hollomer-${size}.png`), out(`icon-${size}.png`));
  // The title picture at 4:3, every pixel 5 x 6 (ImageMagick).
  execFileSync(path.join(nativeBuild, 'tools/archive/hollomer-archive'), ['extract', archive, 'TITLE.GFX', path.join(scratch, 'title.png')]);
  execFileSync('convert', [path.join(scratch, 'title.png'), '-scale', '500%x600%', `PNG8:${out('preview.png')}`]);

} finally {
  rmSync(scratch, { recursive: true, force: true });
}

// General MIDI: FluidSynth (the build js-synthesizer ships without libsndfile: the soundfont
// is SF2), js-synthesizer's own script and the soundfont.
const fluidSynthVersion = '2.4.6';
const synthesizerPackage = JSON.parse(readFileSync(path.join(jsSynthesizer, 'package.json'), 'utf8'));
copyFileSync(path.join(jsSynthesizer, `externals/libfluidsynth-${fluidSynthVersion}.js`), out('libfluidsynth.js'));
copyFileSync(path.join(jsSynthesizer, 'dist/js-synthesizer.min.js'), out('js-synthesizer.js'));
const soundfontName = path.basename(soundfont);
copyFileSync(soundfont, out(soundfontName));
writeFileSync(out('general-midi-licenses.txt'), [
  `General MIDI in the page: FluidSynth ${fluidSynthVersion} compiled to WebAssembly (libfluidsynth.js),`,
  `driven by js-synthesizer ${synthesizerPackage.version} (js-synthesizer.js), both from the npm package`,
  `js-synthesizer ${synthesizerPackage.version}; the soundfont ${soundfontName} from Debian's package.`,
  '',
  `libfluidsynth.js: FluidSynth, built by the fluidsynth-emscripten project (its source: see the`,
  `package's externals/README.md), under the GNU Lesser General Public License 2.1:`,
  '', readFileSync(path.join(jsSynthesizer, 'externals/LICENSE.fluidsynth.txt'), 'utf8'),
  '', `js-synthesizer.js, under the BSD 3-Clause licence:`,
  '', readFileSync(path.join(jsSynthesizer, 'LICENSE'), 'utf8'),
  '', `${soundfontName}, as Debian's copyright file has it:`,
  '', readFileSync(soundfontCopyright, 'utf8'),
].join('\n'));
const onDemand = ['libfluidsynth.js', 'js-synthesizer.js', soundfontName, 'general-midi-licenses.txt'];

// The service worker keeps every other file at once, and General MIDI's once the page has
// fetched them; its version changes with any of them.
const kept = readdirSync(part).filter((name) => !onDemand.includes(name)).sort();
const hash = createHash('sha256');
for (const name of [...kept, ...onDemand]) hash.update(name).update(readFileSync(out(name)));
const worker = readFileSync(path.join(pageDir, 'hollomer-sw.js'), 'utf8')
  .replace('@VERSION@', hash.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(['./', ...kept]))
  .replace('@ON_DEMAND@', JSON.stringify(onDemand));
writeFileSync(out('hollomer-sw.js'), worker);

for (const name of readdirSync(part)) {
  const data = readFileSync(out(name));
  writeFileSync(out(`${name}.br`), brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
    [constants.BROTLI_PARAM_SIZE_HINT]: data.length } }));
  writeFileSync(out(`${name}.gz`), gzipSync(data, { level: 9 }));
}
rmSync(site, { recursive: true, force: true });
renameSync(part, site);
