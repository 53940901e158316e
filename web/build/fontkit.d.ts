// The part of fontkit that the build uses; the package ships no types.
declare module 'fontkit' {
  export function openSync(file: string): { characterSet: number[] };
}
